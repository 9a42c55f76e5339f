/*
 * Performs a song in two stages. Events joins the patterns of the order list into one long token
 * line per voice and finds each sound in it; Perform renders those sounds, mixes them into a dry
 * and a send buffer, adds the echo and applies the song volume. The order list must name existing
 * patterns, and patterns played together must be equally long, or the voices drift apart.
 */
#include "SongRenderer.hpp"

#include "PatchRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace synth {

namespace {

constexpr int echoPasses = 3;          // passes over a folded loop for the echo to settle
constexpr double echoTailFloor = 1e-3; // echo level below which an unfolded tail stops

} // namespace

SongRenderer::SongRenderer(int rate) : sampleRate(rate) {}

// Each event points into the token lines, so the caller supplies the storage and must keep it
// unchanged while it uses the events. That is also why all lines are completed before the first
// event is made.
std::vector<SongRenderer::Event> SongRenderer::Events(const SongDef& song, int repeats,
                                                      std::vector<std::vector<StepToken>>& lines) const {
    static const StepToken restToken{};
    lines.assign(song.voices.size(), {});
    for (int r = 0; r < repeats; ++r) {
        for (const OrderEntry& entry : song.order) {
            int entrySteps = song.patterns.at(entry.patterns.front()).steps;
            for (std::size_t v = 0; v < song.voices.size(); ++v) {
                const std::vector<StepToken>* voiceLine = nullptr;
                for (const std::string& name : entry.patterns) {
                    const PatternDef& pattern = song.patterns.at(name);
                    if (auto found = pattern.lines.find(song.voices[v].name); found != pattern.lines.end()) {
                        voiceLine = &found->second;
                    }
                }
                if (voiceLine) {
                    lines[v].insert(lines[v].end(), voiceLine->begin(), voiceLine->end());
                } else {
                    // A voice absent from this entry is filled with rests so that all voices stay
                    // the same length.
                    lines[v].insert(lines[v].end(), static_cast<std::size_t>(entrySteps), restToken);
                }
            }
        }
    }
    std::vector<Event> events;
    for (std::size_t v = 0; v < lines.size(); ++v) {
        const auto& line = lines[v];
        for (std::size_t s = 0; s < line.size(); ++s) {
            if (line[s].kind != StepToken::Kind::note && line[s].kind != StepToken::Kind::hit) {
                continue;
            }
            std::size_t end = s + 1;
            // Holds are counted on the joined line, so a sound can be held across a pattern
            // boundary. A hold with no sound before it makes no event and stays silent.
            while (end < line.size() && line[end].kind == StepToken::Kind::hold) {
                ++end;
            }
            events.push_back({v, static_cast<int>(s), static_cast<int>(end - s), &line[s]});
        }
    }
    return events;
}

RenderedSong SongRenderer::Perform(const SongDef& song, int repeats, bool fold) const {
    std::vector<std::vector<StepToken>> lines;
    std::vector<Event> events = Events(song, repeats, lines);
    // Events gives all voices equally long lines, so the first one speaks for the rest.
    int totalSteps = lines.empty() ? 0 : static_cast<int>(lines.front().size());
    int loopSteps = totalSteps / repeats;
    double stepSamples = song.StepSeconds() * sampleRate;

    RenderedSong result;
    result.bars = loopSteps / song.StepsPerBar();
    result.loopSamples = static_cast<std::size_t>(std::llround(loopSteps * stepSamples));
    std::size_t totalSamples = result.loopSamples * static_cast<std::size_t>(repeats);

    PatchRenderer patches(sampleRate);
    std::vector<double> dry(totalSamples, 0.0);
    std::vector<double> send(totalSamples, 0.0);
    for (const Event& event : events) {
        const VoiceDef& voice = song.voices[event.voice];
        bool hit = event.token->kind == StepToken::Kind::hit;
        const Patch& patch = song.instruments.at(hit ? event.token->instrument : voice.instrument);
        // Seeded by the place in the loop, so every pass of the loop sounds the same.
        auto seed =
            static_cast<std::uint32_t>(event.voice * 100003u + static_cast<unsigned>(event.step % loopSteps));
        double gate = event.length * song.StepSeconds() * patch.gate;
        std::vector<double> sound = hit ? patches.Render(patch, seed)
                                        : patches.RenderNote(patch, event.token->frequencyHz, gate, seed);
        // Placed from the start of its pass, so every pass lines up with the clip's own length to the sample.
        auto start = static_cast<std::size_t>(event.step / loopSteps) * result.loopSamples +
                     static_cast<std::size_t>(std::llround((event.step % loopSteps) * stepSamples));
        if (dry.size() < start + sound.size()) {
            dry.resize(start + sound.size(), 0.0);
            send.resize(start + sound.size(), 0.0);
        }
        for (std::size_t i = 0; i < sound.size(); ++i) {
            double value = sound[i] * voice.volume;
            // Splits the sound between both buffers. The send part is added back at full level
            // further down, so the send share changes only the echo and not the direct sound.
            dry[start + i] += value * (1.0 - patch.send);
            send[start + i] += value * patch.send;
        }
    }

    auto delay = static_cast<std::size_t>(std::llround(song.echoSteps * stepSamples));
    bool echo = delay > 0 && song.echoMix > 0.0;
    if (fold) {
        std::size_t n = totalSamples;
        // The modulo wraps a tail longer than the loop around it as often as needed. This comes
        // before the echo, so the echo also hears the folded tails.
        for (std::size_t i = n; i < dry.size(); ++i) {
            dry[i % n] += dry[i];
            send[i % n] += send[i];
        }
        dry.resize(n);
        send.resize(n);
        if (echo) {
            // A feedback delay on a circle: after a few passes the echoes of the end ring into the start.
            std::vector<double> wet(n, 0.0);
            for (int pass = 0; pass < echoPasses; ++pass) {
                for (std::size_t i = 0; i < n; ++i) {
                    // Adding n before subtracting keeps the unsigned index from going below zero,
                    // and delay % n covers an echo longer than the loop. With n = 10 and delay 3,
                    // sample 0 reads from 7.
                    std::size_t from = (i + n - delay % n) % n;
                    wet[i] = send[from] + song.echoFeedback * wet[from];
                }
            }
            for (std::size_t i = 0; i < n; ++i) {
                dry[i] += send[i] + song.echoMix * wet[i];
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                dry[i] += send[i];
            }
        }
    } else {
        if (echo) {
            std::size_t repeatsToFade = 1;
            // Counts the echoes until they fall to the floor: feedback 0.5 stops at 11 repeats,
            // while 0.9 runs into the limit of 64.
            for (double level = 1.0; level > echoTailFloor && repeatsToFade < 64;
                 level *= song.echoFeedback) {
                ++repeatsToFade;
            }
            std::size_t n = dry.size() + delay * repeatsToFade;
            dry.resize(n, 0.0);
            send.resize(n, 0.0);
            std::vector<double> wet(n, 0.0);
            // Must run forwards, because each echo is built from the wet value one delay earlier.
            for (std::size_t i = delay; i < n; ++i) {
                wet[i] = send[i - delay] + song.echoFeedback * wet[i - delay];
            }
            for (std::size_t i = 0; i < n; ++i) {
                dry[i] += send[i] + song.echoMix * wet[i];
            }
        } else {
            for (std::size_t i = 0; i < dry.size(); ++i) {
                dry[i] += send[i];
            }
        }
    }
    for (double& value : dry) {
        value *= song.volume;
    }
    result.samples = std::move(dry);
    return result;
}

RenderedSong SongRenderer::Render(const SongDef& song) const {
    return Perform(song, 1, song.loop);
}

RenderedSong SongRenderer::RenderStraight(const SongDef& song, int repeats) const {
    // Perform divides by the number of repeats, so zero may not get through.
    if (repeats < 1) {
        throw std::invalid_argument("RenderStraight needs at least one repeat");
    }
    return Perform(song, repeats, false);
}

} // namespace synth
