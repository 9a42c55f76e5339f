// fernhop_synth: renders the sound sources into WAV files and clips.json.
//   fernhop_synth --out DIR [--rate HZ] SOURCE...

#include "AssetBuilder.hpp"

#include <chrono>
#include <exception>
#include <iostream>
#include <string>

// Returns 0 on success, 1 when the build throws and 2 for a bad command line, which is rejected
// before any building starts.
int main(int argc, char** argv) {
    synth::AssetBuilder::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option given last, without its value, fails this test and ends up reported as
        // unknown.
        if (arg == "--out" && i + 1 < argc) {
            options.outputDir = argv[++i];
        } else if (arg == "--rate" && i + 1 < argc) {
            std::string rate = argv[++i];
            // Comparing the text lets only these two spellings through, so the stoi below cannot
            // throw. Without --rate the default in Options stays.
            if (rate != "44100" && rate != "22050") {
                std::cerr << "fernhop_synth: --rate takes 44100 or 22050\n";
                return 2;
            }
            options.sampleRate = std::stoi(rate);
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "fernhop_synth: unknown option " << arg << "\n";
            return 2;
        } else {
            options.sources.push_back(arg);
        }
    }
    // Options and sources may come in any order, so completeness can only be checked after the
    // loop.
    if (options.outputDir.empty() || options.sources.empty()) {
        std::cerr << "usage: fernhop_synth --out DIR [--rate 44100|22050] SOURCE...\n";
        return 2;
    }
    try {
        auto start = std::chrono::steady_clock::now();
        synth::AssetBuilder builder(options, std::cout);
        auto entries = builder.Build();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << "fernhop_synth: " << entries.size() << " clips in " << seconds << " s\n";
    } catch (const std::exception& error) {
        std::cerr << "fernhop_synth: error: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
