#include "AssetBuilder.hpp"

#include "ClipCatalog.hpp"
#include "Loudness.hpp"
#include "OggWriter.hpp"
#include "ParseError.hpp"
#include "PatchRenderer.hpp"
#include "SongRenderer.hpp"
#include "SourceParser.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace synth {

namespace {

constexpr double effectLoudnessDb = -12.0; // dBFS, loudest 50 ms of every effect
constexpr double musicLoudnessDb = -17.0;  // dBFS, loudest 50 ms of every track; below the effects
constexpr double peakCeilingDb = -1.0;     // dBFS, headroom left by every clip
constexpr char catalogName[] = "clips.json";

// What an error message needs to point at the clip that already holds an index or a name.
struct Placed {
    std::string kind;
    std::string name;
    std::string file;
    int line = 0;
};

} // namespace

// The stream is kept by reference and has to outlive the builder.
AssetBuilder::AssetBuilder(Options builderOptions, std::ostream& out)
    : options(std::move(builderOptions)), report(out) {}

void AssetBuilder::CheckTable(const ClipLibrary& library, int requiredClips) {
    std::map<int, Placed> byIndex;
    std::map<std::string, Placed> byName;
    // Looks for a clash in both maps before adding to either, and blames the later clip while
    // naming the place of the earlier one. Names must differ even between an effect and a song,
    // because Emit for the song would delete the WAV file of the same name.
    auto place = [&](int index, const Placed& clip) {
        if (auto found = byIndex.find(index); found != byIndex.end()) {
            throw ParseError(clip.file, clip.line,
                             "index " + std::to_string(index) + " of " + clip.kind + " '" + clip.name +
                                 "' is already used by '" + found->second.name + "' (" + found->second.file +
                                 ":" + std::to_string(found->second.line) + ")");
        }
        if (auto found = byName.find(clip.name); found != byName.end()) {
            throw ParseError(clip.file, clip.line,
                             "clip name '" + clip.name + "' is already used at " + found->second.file + ":" +
                                 std::to_string(found->second.line));
        }
        byIndex.emplace(index, clip);
        byName.emplace(clip.name, clip);
    };
    for (const EffectDef& effect : library.effects) {
        place(effect.index, {"effect", effect.name, effect.file, effect.line});
    }
    for (const SongDef& song : library.songs) {
        place(song.index, {"song", song.name, song.file, song.line});
    }
    // With 18 required clips the indices 0 to 17 must exist, and the first gap is reported. Higher
    // indices are accepted and not checked for gaps.
    for (int index = 0; index < requiredClips; ++index) {
        if (!byIndex.contains(index)) {
            std::string where =
                library.effects.empty() ? std::string("sources") : library.effects.front().file;
            throw ParseError(where, 0,
                             "no clip has index " + std::to_string(index) + "; the clip table needs 0 to " +
                                 std::to_string(requiredClips - 1));
        }
    }
}

void AssetBuilder::Emit(const std::string& name, std::vector<double>& samples, ClipEntry entry, bool loops,
                        bool streamed, std::vector<ClipEntry>& entries) {
    int rate = options.sampleRate;
    entry.name = name;
    // Both kinds are Ogg Vorbis: a song streams as it plays (.ogg), an effect is decoded whole at load
    // (.oga), so it starts without delay, and its file is a tenth of a WAV's.
    entry.file = name + (streamed ? ".ogg" : ".oga");
    entry.seconds = static_cast<double>(samples.size()) / rate;
    const std::string path = (std::filesystem::path(options.outputDir) / entry.file).string();
    std::vector<double> heard;
    // A file of the other kind left by an older build would stand beside the one in the catalogue.
    for (const char* other : {".wav", streamed ? ".oga" : ".ogg"}) {
        std::filesystem::remove(std::filesystem::path(options.outputDir) / (name + other));
    }
    {
        OggWriter::Write(path, samples, rate);
        // The loop is checked on what the player will hear: the decoded file must keep the length
        // exactly, or every round of the loop would drift.
        int decodedRate = 0;
        heard = OggWriter::Read(path, decodedRate);
        if (heard.size() != samples.size() || decodedRate != rate) {
            throw std::runtime_error(path + ": decodes to " + std::to_string(heard.size()) + " samples at " +
                                     std::to_string(decodedRate) + " Hz instead of " +
                                     std::to_string(samples.size()) + " at " + std::to_string(rate));
        }
    }
    const std::vector<double>& looped = heard;

    double peakDb = Loudness::ToDb(Loudness::Peak(samples));
    double loudDb = Loudness::ToDb(Loudness::LoudestWindowRms(samples, rate));
    char line[256];
    std::snprintf(line, sizeof line, "%3d  %-16s %7.3f s  peak %6.2f dBFS  loudest %6.2f dBFS", entry.index,
                  name.c_str(), entry.seconds, peakDb, loudDb);
    report << line;
    if (loops && !looped.empty()) {
        double seam = std::abs(looped.front() - looped.back());
        std::snprintf(line, sizeof line, "  loop seam %.4f (largest step %.4f)", seam,
                      Loudness::LargestStep(looped));
        report << line;
    }
    report << "\n";
    if (peakDb >= 0.0) {
        throw std::runtime_error(entry.file + ": peak at " + std::to_string(peakDb) + " dBFS would clip");
    }
    entries.push_back(std::move(entry));
}

std::vector<ClipEntry> AssetBuilder::Build() {
    std::filesystem::path catalog = std::filesystem::path(options.outputDir) / catalogName;
    std::filesystem::create_directories(options.outputDir);
    // A stale catalogue would make the build think a failed run had succeeded.
    std::filesystem::remove(catalog);

    ClipLibrary library;
    std::vector<std::string> sources = options.sources;
    // Sorting makes the parse order independent of the order in which the sources were given.
    std::sort(sources.begin(), sources.end());
    for (const std::string& source : sources) {
        SourceParser::ParseFile(source, library);
    }
    CheckTable(library, options.requiredClips);

    std::vector<ClipEntry> entries;
    int rate = options.sampleRate;
    PatchRenderer patches(rate);
    for (const EffectDef& effect : library.effects) {
        // The second argument is index + 1, so index 3 passes 4. CheckTable has made the indices
        // unique, so each effect gets its own number, and it stays the same between builds while
        // the index does.
        std::vector<double> samples =
            patches.Render(effect.patch, static_cast<std::uint32_t>(effect.index + 1));
        // An effect's gain shifts its target: -3 dB asks for -15 dBFS instead of -12, while the
        // peak ceiling stays the same.
        Loudness::Normalise(samples, rate, effectLoudnessDb + effect.gainDb, peakCeilingDb);
        Emit(effect.name, samples, {effect.index, "", "", effect.operation, false, 0.0}, false, false,
             entries);
    }
    SongRenderer songs(rate);
    for (const SongDef& song : library.songs) {
        RenderedSong rendered = songs.Render(song);
        // A song that does not loop is levelled like an effect, at -12 instead of -17 dBFS, though
        // it is still written as Ogg.
        double target = song.loop ? musicLoudnessDb : effectLoudnessDb;
        Loudness::Normalise(rendered.samples, rate, target, peakCeilingDb);
        Emit(song.name, rendered.samples, {song.index, "", "", song.operation, song.loop, 0.0}, song.loop,
             true, entries);
        if (song.loop) {
            char bars[96];
            std::snprintf(bars, sizeof bars, "     %d bars at %.1f beats per minute\n", rendered.bars,
                          song.tempo);
            report << bars;
        }
    }
    ClipCatalog::Write(catalog.string(), entries, rate);
    return entries;
}

} // namespace synth
