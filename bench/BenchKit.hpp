#pragma once

#include "engine/app/Engine.hpp"
#include "game/GameComponents.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// What the frame benches share: an engine set up to draw off-screen (or in a window), and the
// shipped stages by name.
namespace benchkit {

// `name` keeps each bench's scratch data folder apart from the others'.
inline engine::EngineOptions Options(bool window, const std::string& name) {
    engine::EngineOptions o;
    o.headless = !window;
    o.offscreen = !window;
    o.dataDir = std::filesystem::temp_directory_path() /
                ("fernhop-bench-" + name + "-" + std::to_string(::getpid()));
    o.registerComponents = game::RegisterGameComponents;
    return o;
}

// Every shipped level and arena, sorted by name.
inline std::vector<std::string> ShippedStages() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::EngineOptions::SourceAssets() / "levels")) {
        if (entry.path().extension() == ".tmj") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace benchkit
