#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The executable's options. Parse reports a bad argument as text; the caller prints the usage.
struct CommandLine {
    bool headless = false;
    std::string scene;
    std::optional<std::int64_t> frames;
    std::string screenshot;
    // A folder for the developer's periodic screenshots; empty: none are taken.
    std::string devScreenshots;
    std::string input;
    std::string record;
    std::string dataDir;
    std::string trace;
    std::string services;
    std::optional<std::uint64_t> seed;
    std::string renderer = "auto"; // how a window draws: auto, software or gpu
    bool report = false;
    bool checkLevels = false;
    bool help = false;

    // Null with `error` set on a bad argument.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};

} // namespace engine
