/*
 * Reads the text language that describes effects and songs and adds the results to a clip library.
 * The constructor cuts the text into lines of words; ParseAll then recognises the outer blocks and
 * hands each to its own parser. All block parsers draw lines through the shared position "next"
 * until they meet "end", so a nested block leaves its parent just behind it. Faults are thrown as
 * ParseError, and clips finished before the fault stay in the library. Instruments must stand
 * before the voices and patterns that use them, and voices before patterns, while the order list
 * is checked when the song ends.
 */
#include "SourceParser.hpp"

#include "ParseError.hpp"
#include "Pitch.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace synth {

namespace {

constexpr double maxSeconds = 10.0;       // longest single layer, envelope stage or delay
constexpr double maxHz = 20000.0;         // highest oscillator or filter frequency
constexpr double maxSemitones = 48.0;     // widest bend or transpose
constexpr double maxGainDb = 24.0;        // widest loudness correction of an effect
constexpr double maxTempo = 400.0;        // beats per minute
constexpr int maxHoldSteps = 256;         // longest ":N" on one step token
constexpr std::size_t maxNameLength = 64; // characters in a clip name

std::string Quote(const std::string& word) {
    return "'" + word + "'";
}

} // namespace

SourceParser::SourceParser(std::string_view text, std::string fileName) : file(std::move(fileName)) {
    std::istringstream stream{std::string(text)};
    std::string raw;
    int number = 0;
    while (std::getline(stream, raw)) {
        // Counts blank and comment lines as well, so the numbers in error messages match the
        // source text.
        ++number;
        Line line;
        line.number = number;
        std::istringstream words(raw);
        std::string word;
        while (words >> word) {
            // '#' opens a comment only as the start of a word, so sharps like C#4 stay notes.
            if (word[0] == '#') {
                break;
            }
            line.words.push_back(word);
        }
        // Only lines with at least one word are kept. The parsers rely on this when they read
        // words[0] without asking.
        if (!line.words.empty()) {
            lines.push_back(std::move(line));
        }
    }
}

void SourceParser::ParseText(std::string_view text, const std::string& fileName, ClipLibrary& library) {
    SourceParser parser(text, fileName);
    parser.ParseAll(library);
}

void SourceParser::ParseFile(const std::string& path, ClipLibrary& library) {
    // Carriage returns that binary mode leaves in the text count as white space when words are
    // split, so both kinds of line ending work.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ParseError(path, 0, "cannot open the file");
    }
    std::ostringstream text;
    text << in.rdbuf();
    ParseText(text.str(), path, library);
}

// Never returns. Callers depend on this and carry on after a check as if the value were good.
void SourceParser::Fail(int lineNumber, const std::string& message) const {
    throw ParseError(file, lineNumber, message);
}

void SourceParser::ExpectArgs(const Line& line, std::size_t minArgs, std::size_t maxArgs) const {
    // The keyword itself is not an argument. The subtraction cannot wrap, because a stored line
    // has at least one word.
    std::size_t args = line.words.size() - 1;
    if (args < minArgs || args > maxArgs) {
        std::string count = minArgs == maxArgs ? std::to_string(minArgs)
                                               : std::to_string(minArgs) + " to " + std::to_string(maxArgs);
        Fail(line.number,
             Quote(line.words[0]) + " takes " + count + " value(s), got " + std::to_string(args));
    }
}

// Reads one word as a number whose limits are both allowed values. The line's keyword goes into
// the message, so the reader sees which setting is wrong.
double SourceParser::Number(const Line& line, std::size_t word, double minValue, double maxValue) const {
    const std::string& text = line.words[word];
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole word has to be used up, so "12x" fails rather than reading as 12. The finite check
    // is needed because from_chars accepts "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        Fail(line.number, Quote(line.words[0]) + ": " + Quote(text) + " is not a number");
    }
    if (value < minValue || value > maxValue) {
        std::ostringstream message;
        message << Quote(line.words[0]) << ": " << text << " is outside " << minValue << " to " << maxValue;
        Fail(line.number, message.str());
    }
    return value;
}

// Goes through Number, so "4" and "4.0" are both accepted and 4.5 is not. The range check happens
// there, which keeps the final cast within int.
int SourceParser::Integer(const Line& line, std::size_t word, int minValue, int maxValue) const {
    double value = Number(line, word, minValue, maxValue);
    if (value != std::floor(value)) {
        Fail(line.number, Quote(line.words[0]) + ": " + Quote(line.words[word]) + " is not a whole number");
    }
    return static_cast<int>(value);
}

// Tries a note name first and falls back to plain Hz, so "A4" and "440" mean the same. The limits
// apply to the plain number only.
double SourceParser::Frequency(const Line& line, std::size_t word) const {
    if (auto hz = Pitch::FromName(line.words[word])) {
        return *hz;
    }
    return Number(line, word, 1.0, maxHz);
}

std::string SourceParser::ClipName(const Line& header) const {
    ExpectArgs(header, 1, 1);
    const std::string& name = header.words[1];
    // The name becomes a file name, so it may not reach outside the output folder.
    bool safe = name.size() <= maxNameLength && std::all_of(name.begin(), name.end(), [](char c) {
                    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                });
    if (!safe) {
        Fail(header.number, "clip name " + Quote(name) + " may only use a-z, 0-9 and _ (it names the file)");
    }
    return name;
}

// Hands out the next line of an open block and moves on. When the text runs out, the error points
// at the block's first line, since that is the block left open. The constructor fills the line
// list and the parsers only read it, so the returned reference stays good while nested blocks are
// parsed.
const SourceParser::Line& SourceParser::NextLineOf(const Line& header) {
    if (next >= lines.size()) {
        Fail(header.number, Quote(header.words[0] + " " + (header.words.size() > 1 ? header.words[1] : "")) +
                                " has no 'end'");
    }
    return lines[next++];
}

// The block parser consumes everything up to and including its "end", so the next turn of the loop
// starts at the following block. A clip is added only after its parser has returned, never half
// read.
void SourceParser::ParseAll(ClipLibrary& library) {
    while (next < lines.size()) {
        const Line& line = lines[next++];
        const std::string& keyword = line.words[0];
        if (keyword == "effect") {
            library.effects.push_back(ParseEffect(line));
        } else if (keyword == "song") {
            library.songs.push_back(ParseSong(line));
        } else {
            Fail(line.number, "expected 'effect NAME' or 'song NAME', got " + Quote(keyword));
        }
    }
}

// Handles the words that effects and instruments have in common. Returns false, with the layers
// untouched, for a word it does not know; callers try their own words first and report an error
// only when this fails as well.
bool SourceParser::ParseLayerWord(const Line& line, std::vector<LayerSettings>& layers) {
    const std::string& keyword = line.words[0];
    if (keyword == "layer") {
        ExpectArgs(line, 0, 0);
        layers.emplace_back().line = line.number;
        return true;
    }
    // Tested before anything is changed, so an unknown word cannot create a layer. A new word has
    // to be added both here and to the chain below: if it stood only here, it would be accepted
    // without effect.
    static const std::set<std::string> layerWords = {
        "wave",   "duty",  "freq",    "transpose", "bend",   "slide",   "curve",  "vibrato", "adsr",
        "attack", "decay", "sustain", "release",   "length", "lowpass", "volume", "delay"};
    if (!layerWords.contains(keyword)) {
        return false;
    }
    // The first layer needs no "layer" line. Thus "wave saw", "layer", "wave sine" makes two
    // layers, while a block that opens with "layer" does not get an extra empty one.
    if (layers.empty()) {
        layers.emplace_back().line = line.number;
    }
    LayerSettings& layer = layers.back();
    if (keyword == "wave") {
        ExpectArgs(line, 1, 2);
        static const std::pair<const char*, Waveform> kinds[] = {{"square", Waveform::square},
                                                                 {"triangle", Waveform::triangle},
                                                                 {"saw", Waveform::saw},
                                                                 {"sine", Waveform::sine},
                                                                 {"noise", Waveform::noise}};
        // The lookup is exact, so "Saw" is not "saw". A new waveform needs an entry in the table
        // and in the error text.
        auto found = std::find_if(std::begin(kinds), std::end(kinds),
                                  [&](const auto& kind) { return line.words[1] == kind.first; });
        if (found == std::end(kinds)) {
            Fail(line.number,
                 "unknown wave " + Quote(line.words[1]) + " (square, triangle, saw, sine, noise)");
        }
        layer.waveform = found->second;
        if (line.words.size() > 2) {
            if (layer.waveform != Waveform::square) {
                Fail(line.number, "only a square wave takes a duty cycle");
            }
            layer.duty = Number(line, 2, 0.01, 0.99);
        }
    } else if (keyword == "duty") {
        ExpectArgs(line, 1, 1);
        layer.duty = Number(line, 1, 0.01, 0.99);
    } else if (keyword == "freq") {
        ExpectArgs(line, 1, 2);
        layer.startHz = Frequency(line, 1);
        // One pitch gives a steady tone; "freq 880 220" falls from 880 to 220 Hz. A start above
        // zero is also what marks the layer as having a fixed pitch when it is rendered.
        layer.endHz = line.words.size() > 2 ? Frequency(line, 2) : layer.startHz;
    } else if (keyword == "transpose") {
        ExpectArgs(line, 1, 1);
        layer.transpose = Number(line, 1, -maxSemitones, maxSemitones);
    } else if (keyword == "bend") {
        ExpectArgs(line, 1, 1);
        layer.bend = Number(line, 1, -maxSemitones, maxSemitones);
    } else if (keyword == "slide") {
        ExpectArgs(line, 1, 1);
        layer.slideSeconds = Number(line, 1, 0.0, maxSeconds);
    } else if (keyword == "curve") {
        ExpectArgs(line, 1, 1);
        if (line.words[1] == "exp") {
            layer.curve = SlideCurve::exponential;
        } else if (line.words[1] == "linear") {
            layer.curve = SlideCurve::linear;
        } else {
            Fail(line.number, "unknown curve " + Quote(line.words[1]) + " (exp, linear)");
        }
    } else if (keyword == "vibrato") {
        ExpectArgs(line, 2, 3);
        layer.vibratoHz = Number(line, 1, 0.0, 50.0);
        layer.vibratoSemitones = Number(line, 2, 0.0, 12.0);
        // Leaving out the delay resets it to zero, even if an earlier vibrato line of this layer
        // had set one.
        layer.vibratoDelay = line.words.size() > 3 ? Number(line, 3, 0.0, maxSeconds) : 0.0;
    } else if (keyword == "adsr") {
        ExpectArgs(line, 4, 4);
        layer.attack = Number(line, 1, 0.0, maxSeconds);
        layer.decay = Number(line, 2, 0.0, maxSeconds);
        layer.sustain = Number(line, 3, 0.0, 1.0);
        layer.release = Number(line, 4, 0.0, maxSeconds);
    } else if (keyword == "attack") {
        ExpectArgs(line, 1, 1);
        layer.attack = Number(line, 1, 0.0, maxSeconds);
    } else if (keyword == "decay") {
        ExpectArgs(line, 1, 1);
        layer.decay = Number(line, 1, 0.0, maxSeconds);
    } else if (keyword == "sustain") {
        ExpectArgs(line, 1, 1);
        layer.sustain = Number(line, 1, 0.0, 1.0);
    } else if (keyword == "release") {
        ExpectArgs(line, 1, 1);
        layer.release = Number(line, 1, 0.0, maxSeconds);
    } else if (keyword == "length") {
        ExpectArgs(line, 1, 1);
        // The lower limit keeps the length above zero, because the renderer divides by it when no
        // slide time is given.
        layer.length = Number(line, 1, 0.001, maxSeconds);
    } else if (keyword == "lowpass") {
        ExpectArgs(line, 1, 2);
        // Zero stands for "no filter" in the layer, so the smallest cutoff that can be written is
        // above it.
        layer.lowPassStart = Number(line, 1, 10.0, maxHz);
        layer.lowPassEnd = line.words.size() > 2 ? Number(line, 2, 10.0, maxHz) : layer.lowPassStart;
    } else if (keyword == "volume") {
        ExpectArgs(line, 1, 1);
        layer.volume = Number(line, 1, 0.0, 4.0);
    } else if (keyword == "delay") {
        ExpectArgs(line, 1, 1);
        layer.delay = Number(line, 1, 0.0, maxSeconds);
    }
    return true;
}

// Effect settings and layer words may come in any order, so whatever must be present is checked
// only after "end". A setting given twice keeps its last value.
EffectDef SourceParser::ParseEffect(const Line& header) {
    EffectDef effect;
    effect.name = ClipName(header);
    effect.file = file;
    effect.line = header.number;
    effect.patch.name = effect.name;
    effect.patch.line = header.number;
    while (true) {
        const Line& line = NextLineOf(header);
        const std::string& keyword = line.words[0];
        if (keyword == "end") {
            ExpectArgs(line, 0, 0);
            break;
        }
        if (keyword == "index") {
            ExpectArgs(line, 1, 1);
            effect.index = Integer(line, 1, 0, 1000);
        } else if (keyword == "operation") {
            ExpectArgs(line, 1, 1);
            effect.operation = line.words[1];
        } else if (keyword == "gain") {
            ExpectArgs(line, 1, 1);
            effect.gainDb = Number(line, 1, -maxGainDb, maxGainDb);
        } else if (!ParseLayerWord(line, effect.patch.layers)) {
            Fail(line.number, "unknown word " + Quote(keyword) + " in effect " + Quote(effect.name));
        }
    }
    // Integer accepts nothing below zero here, so a negative index means the word was never given.
    if (effect.index < 0) {
        Fail(header.number, "effect " + Quote(effect.name) + " has no 'index'");
    }
    if (effect.patch.layers.empty()) {
        Fail(header.number, "effect " + Quote(effect.name) + " has no sound (no layer)");
    }
    // An effect is played without a note, so each layer has to bring its own pitch. The error
    // points at the layer's line rather than the effect's.
    for (const LayerSettings& layer : effect.patch.layers) {
        if (layer.startHz <= 0.0) {
            Fail(layer.line, "a layer of effect " + Quote(effect.name) + " has no 'freq'");
        }
    }
    return effect;
}

// The song is passed in only to look for a clash of names; storing the finished instrument is left
// to ParseSong.
Patch SourceParser::ParseInstrument(const Line& header, const SongDef& song) {
    ExpectArgs(header, 1, 1);
    Patch patch;
    patch.name = header.words[1];
    patch.line = header.number;
    if (song.instruments.contains(patch.name)) {
        Fail(header.number, "instrument " + Quote(patch.name) + " is defined twice");
    }
    // Steps looks for rests, holds and notes before instruments, so an instrument called "e3" or
    // "-" could never be hit by name.
    if (Pitch::FromName(patch.name) || patch.name == "." || patch.name == "-") {
        Fail(header.number, "instrument name " + Quote(patch.name) + " reads as a note or a rest");
    }
    while (true) {
        const Line& line = NextLineOf(header);
        const std::string& keyword = line.words[0];
        if (keyword == "end") {
            ExpectArgs(line, 0, 0);
            break;
        }
        if (keyword == "gate") {
            ExpectArgs(line, 1, 1);
            patch.gate = Number(line, 1, 0.05, 1.0);
        } else if (keyword == "send") {
            ExpectArgs(line, 1, 1);
            patch.send = Number(line, 1, 0.0, 1.0);
        } else if (!ParseLayerWord(line, patch.layers)) {
            Fail(line.number, "unknown word " + Quote(keyword) + " in instrument " + Quote(patch.name));
        }
    }
    if (patch.layers.empty()) {
        Fail(header.number, "instrument " + Quote(patch.name) + " has no sound (no layer)");
    }
    return patch;
}

// Turns one voice line into one token per step, starting after the voice name. For example "C4:4 .
// snare" gives a note, three holds, a rest and a hit, six steps in all.
std::vector<StepToken> SourceParser::Steps(const Line& line, const SongDef& song) const {
    std::vector<StepToken> steps;
    for (std::size_t i = 1; i < line.words.size(); ++i) {
        std::string word = line.words[i];
        // Bar lines are only for the eye and take up no step.
        if (word == "|") {
            continue;
        }
        int count = 1;
        if (auto colon = word.find(':'); colon != std::string::npos) {
            std::string countText = word.substr(colon + 1);
            auto [end, error] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
            // The count must be the whole text after the colon, so "C4:", "C4:2x" and "C4:0" all
            // fail.
            if (error != std::errc() || end != countText.data() + countText.size() || count < 1 ||
                count > maxHoldSteps) {
                Fail(line.number, "bad step count in " + Quote(word) + " (expected NAME:N, N from 1 to " +
                                      std::to_string(maxHoldSteps) + ")");
            }
            word.resize(colon);
        }
        StepToken token;
        if (word == ".") {
            token.kind = StepToken::Kind::rest;
        } else if (word == "-") {
            token.kind = StepToken::Kind::hold;
        } else if (auto hz = Pitch::FromName(word)) {
            token.kind = StepToken::Kind::note;
            token.frequencyHz = *hz;
        } else if (auto found = song.instruments.find(word); found != song.instruments.end()) {
            // A hit carries no pitch of its own, so a layer that follows notes would have nothing
            // to follow. One such layer is enough to refuse the instrument.
            for (const LayerSettings& layer : found->second.layers) {
                if (layer.startHz <= 0.0) {
                    Fail(line.number, "instrument " + Quote(word) +
                                          " has no fixed 'freq' in every layer, so it needs a note to play");
                }
            }
            token.kind = StepToken::Kind::hit;
            token.instrument = word;
        } else {
            Fail(line.number,
                 Quote(word) + " is neither a note, '.', '-' nor an instrument of song " + Quote(song.name));
        }
        steps.push_back(token);
        // The rest of a ":N" token holds what it started (or stays silent after a rest).
        StepToken after;
        after.kind = token.kind == StepToken::Kind::rest ? StepToken::Kind::rest : StepToken::Kind::hold;
        for (int k = 1; k < count; ++k) {
            steps.push_back(after);
        }
    }
    return steps;
}

// Collects the steps of each voice and makes sure they fit together. The renderer counts on the
// result: all voices in a pattern have pattern.steps tokens, and that number fills whole bars.
PatternDef SourceParser::ParsePattern(const Line& header, const SongDef& song) {
    ExpectArgs(header, 1, 1);
    PatternDef pattern;
    pattern.name = header.words[1];
    pattern.line = header.number;
    if (song.patterns.contains(pattern.name)) {
        Fail(header.number, "pattern " + Quote(pattern.name) + " is defined twice");
    }
    while (true) {
        const Line& line = NextLineOf(header);
        const std::string& voice = line.words[0];
        if (voice == "end") {
            ExpectArgs(line, 0, 0);
            break;
        }
        bool known = std::any_of(song.voices.begin(), song.voices.end(),
                                 [&](const VoiceDef& v) { return v.name == voice; });
        if (!known) {
            Fail(line.number, "pattern " + Quote(pattern.name) + ": " + Quote(voice) +
                                  " is not a voice of song " + Quote(song.name) +
                                  " (declare it with 'voice NAME INSTRUMENT' first)");
        }
        std::vector<StepToken> steps = Steps(line, song);
        auto& all = pattern.lines[voice];
        // A voice may appear on several lines, which are joined in order, so a long pattern can be
        // written a few bars at a time.
        all.insert(all.end(), steps.begin(), steps.end());
    }
    if (pattern.lines.empty()) {
        Fail(header.number, "pattern " + Quote(pattern.name) + " is empty");
    }
    // The map is sorted by name, so the voice that the others are measured against is the first by
    // name and not the first written.
    pattern.steps = static_cast<int>(pattern.lines.begin()->second.size());
    for (const auto& [voice, steps] : pattern.lines) {
        if (static_cast<int>(steps.size()) != pattern.steps) {
            Fail(header.number, "pattern " + Quote(pattern.name) + ": voice " + Quote(voice) + " has " +
                                    std::to_string(steps.size()) + " steps but voice " +
                                    Quote(pattern.lines.begin()->first) + " has " +
                                    std::to_string(pattern.steps));
        }
    }
    // With 4 steps per beat and 4 beats per bar, 32 steps are two bars and pass, while 24 are
    // refused. A voice line holding only bar lines gives zero steps, which the modulo alone would
    // let through.
    if (pattern.steps == 0 || pattern.steps % song.StepsPerBar() != 0) {
        Fail(header.number, "pattern " + Quote(pattern.name) + " has " + std::to_string(pattern.steps) +
                                " steps, not a whole number of bars of " +
                                std::to_string(song.StepsPerBar()));
    }
    return pattern;
}

// Adds to the order list, so several "order" lines continue one another. In "verse+drums outro"
// the first entry plays two patterns at once and the second plays one. The names are not looked up
// here, which allows "order" to stand above the patterns.
void SourceParser::ParseOrder(const Line& line, SongDef& song) {
    ExpectArgs(line, 1, 10000);
    for (std::size_t i = 1; i < line.words.size(); ++i) {
        OrderEntry entry;
        entry.line = line.number;
        std::string_view rest = line.words[i];
        while (true) {
            std::size_t plus = rest.find('+');
            // Without another plus sign, find gives npos and substr takes all that is left. Two
            // plus signs in a row, or one at either end, leave an empty name.
            std::string name(rest.substr(0, plus));
            if (name.empty()) {
                Fail(line.number, "order entry " + Quote(line.words[i]) + " has an empty pattern name");
            }
            entry.patterns.push_back(name);
            if (plus == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(plus + 1);
        }
        song.order.push_back(std::move(entry));
    }
}

// Checks what can only be known once the whole song has been read. SongRenderer looks patterns up
// by name and takes the length of an entry from its first pattern, so both must hold by then.
void SourceParser::CheckSong(const SongDef& song, const Line& endLine) {
    if (song.index < 0) {
        Fail(song.line, "song " + Quote(song.name) + " has no 'index'");
    }
    if (song.order.empty()) {
        Fail(endLine.number, "song " + Quote(song.name) + " has no 'order'");
    }
    for (const OrderEntry& entry : song.order) {
        // Voices and length start afresh for each entry, because only patterns within the same
        // entry sound together.
        std::set<std::string> voicesUsed;
        int steps = -1;
        for (const std::string& name : entry.patterns) {
            auto found = song.patterns.find(name);
            if (found == song.patterns.end()) {
                Fail(entry.line, "order: no pattern " + Quote(name) + " in song " + Quote(song.name));
            }
            // The -1 before the first pattern skips the comparison; after that each pattern is
            // compared with the one before it.
            if (steps >= 0 && found->second.steps != steps) {
                Fail(entry.line,
                     "order: patterns played together must be equally long, " + Quote(name) + " is not");
            }
            steps = found->second.steps;
            for (const auto& [voice, tokens] : found->second.lines) {
                // insert reports false when the voice is already there. The renderer takes only
                // one line per voice, so a second one would replace the first unheard.
                if (!voicesUsed.insert(voice).second) {
                    Fail(entry.line, "order: voice " + Quote(voice) + " is in two patterns played together");
                }
            }
        }
    }
}

SongDef SourceParser::ParseSong(const Line& header) {
    SongDef song;
    song.name = ClipName(header);
    song.file = file;
    song.line = header.number;
    bool patternsStarted = false;
    while (true) {
        const Line& line = NextLineOf(header);
        const std::string& keyword = line.words[0];
        if (keyword == "end") {
            ExpectArgs(line, 0, 0);
            CheckSong(song, line);
            break;
        }
        // Each pattern is checked against the bar length as soon as it is read. Changing the steps
        // or beats later would leave earlier patterns measured against the wrong bar, so timing is
        // fixed once patterns begin.
        bool timing = keyword == "tempo" || keyword == "steps" || keyword == "beats";
        if (timing && patternsStarted) {
            Fail(line.number, Quote(keyword) + " must come before the first pattern");
        }
        if (keyword == "index") {
            ExpectArgs(line, 1, 1);
            song.index = Integer(line, 1, 0, 1000);
        } else if (keyword == "operation") {
            ExpectArgs(line, 1, 1);
            song.operation = line.words[1];
        } else if (keyword == "tempo") {
            ExpectArgs(line, 1, 1);
            song.tempo = Number(line, 1, 20.0, maxTempo);
        } else if (keyword == "steps") {
            ExpectArgs(line, 1, 1);
            song.stepsPerBeat = Integer(line, 1, 1, 16);
        } else if (keyword == "beats") {
            ExpectArgs(line, 1, 1);
            song.beatsPerBar = Integer(line, 1, 1, 16);
        } else if (keyword == "loop") {
            ExpectArgs(line, 1, 1);
            if (line.words[1] != "on" && line.words[1] != "off") {
                Fail(line.number, "'loop' takes 'on' or 'off', got " + Quote(line.words[1]));
            }
            song.loop = line.words[1] == "on";
        } else if (keyword == "volume") {
            ExpectArgs(line, 1, 1);
            song.volume = Number(line, 1, 0.0, 4.0);
        } else if (keyword == "echo") {
            ExpectArgs(line, 3, 3);
            song.echoSteps = Number(line, 1, 0.25, 64.0);
            // Feedback stays below 1 so that each echo is weaker than the last and the tail dies
            // away.
            song.echoFeedback = Number(line, 2, 0.0, 0.9);
            song.echoMix = Number(line, 3, 0.0, 1.0);
        } else if (keyword == "instrument") {
            Patch patch = ParseInstrument(line, song);
            // The map entry builds its key before its value, so the name is copied before the
            // patch is moved from.
            song.instruments.emplace(patch.name, std::move(patch));
        } else if (keyword == "voice") {
            ExpectArgs(line, 2, 3);
            VoiceDef voice;
            voice.name = line.words[1];
            voice.instrument = line.words[2];
            voice.line = line.number;
            voice.volume = line.words.size() > 3 ? Number(line, 3, 0.0, 4.0) : 1.0;
            // The instrument has to be complete already, which means SongRenderer will find one
            // for every voice.
            if (!song.instruments.contains(voice.instrument)) {
                Fail(line.number, "voice " + Quote(voice.name) + ": no instrument " +
                                      Quote(voice.instrument) + " defined above");
            }
            // Patterns file their steps under the voice name, so two voices of one name would
            // share a line.
            if (std::any_of(song.voices.begin(), song.voices.end(),
                            [&](const VoiceDef& v) { return v.name == voice.name; })) {
                Fail(line.number, "voice " + Quote(voice.name) + " is declared twice");
            }
            song.voices.push_back(voice);
        } else if (keyword == "pattern") {
            patternsStarted = true;
            PatternDef pattern = ParsePattern(line, song);
            song.patterns.emplace(pattern.name, std::move(pattern));
        } else if (keyword == "order") {
            ParseOrder(line, song);
        } else {
            Fail(line.number, "unknown word " + Quote(keyword) + " in song " + Quote(song.name));
        }
    }
    return song;
}

} // namespace synth
