#pragma once

#include "ClipEntry.hpp"
#include "ClipLibrary.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace synth {

// Reads every source, renders every clip, writes the sound files and clips.json, and prints per clip its
// length and levels. Faults throw ParseError or std::runtime_error.
class AssetBuilder {
public:
    struct Options {
        std::vector<std::string> sources;
        std::string outputDir;
        int sampleRate = 44100;
        int requiredClips = 18; // indices 0 .. requiredClips-1 must all be present
    };

    AssetBuilder(Options options, std::ostream& report);

    std::vector<ClipEntry> Build();
    // Checks that the clip table is complete and that no index or name is used twice.
    static void CheckTable(const ClipLibrary& library, int requiredClips);

private:
    // Every clip is written as Ogg Vorbis: songs (`streamed`) to stream, effects to decode whole.
    void Emit(const std::string& name, std::vector<double>& samples, ClipEntry entry, bool loops,
              bool streamed, std::vector<ClipEntry>& entries);

    Options options;
    std::ostream& report;
};

} // namespace synth
