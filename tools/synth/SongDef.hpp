#pragma once

#include "Patch.hpp"

#include <map>
#include <string>
#include <vector>

namespace synth {

// One step of a voice's line: a note of the voice's instrument, a hit of another instrument at its own
// pitch (drums), a hold of the previous sound, or a rest.
struct StepToken {
    enum class Kind { note, hit, hold, rest };
    Kind kind = Kind::rest;
    double frequencyHz = 0.0;
    std::string instrument;
};

struct VoiceDef {
    std::string name;
    std::string instrument;
    double volume = 1.0;
    int line = 0;
};

struct PatternDef {
    std::string name;
    std::map<std::string, std::vector<StepToken>> lines; // by voice name
    int steps = 0;
    int line = 0;
};

// An order entry plays one pattern, or several at once that share their length ("verse+drums").
struct OrderEntry {
    std::vector<std::string> patterns;
    int line = 0;
};

struct SongDef {
    std::string name;
    int index = -1;
    std::string operation;
    double tempo = 120.0; // quarter-note beats per minute
    int stepsPerBeat = 4;
    int beatsPerBar = 4;
    bool loop = true;
    double volume = 1.0;
    double echoSteps = 0.0;
    double echoFeedback = 0.0;
    double echoMix = 0.0;
    std::map<std::string, Patch> instruments;
    std::vector<VoiceDef> voices;
    std::map<std::string, PatternDef> patterns;
    std::vector<OrderEntry> order;
    std::string file;
    int line = 0;

    int StepsPerBar() const { return stepsPerBeat * beatsPerBar; }
    double StepSeconds() const { return 60.0 / (tempo * stepsPerBeat); }
};

} // namespace synth
