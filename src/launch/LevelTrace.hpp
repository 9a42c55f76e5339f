#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Engine;
class Scene;
} // namespace engine

namespace game {

// Writes one JSON line per frame of what the player would see: the hero, the hearts, the counters,
// the camera, the menus shown, the front end's open panels and the focused button, so behaviour
// can be checked from outside the process.
// Nothing is looked at unless a trace was asked for.
class LevelTrace {
public:
    explicit LevelTrace(const std::filesystem::path& file);
    LevelTrace(const LevelTrace&) = delete;
    LevelTrace& operator=(const LevelTrace&) = delete;
    ~LevelTrace();

    bool Ok() const { return out != nullptr; }
    void WriteFrame(engine::Engine& engine);
    // The line for the current frame, without writing it.
    static std::string Line(engine::Engine& engine);

private:
    static nlohmann::json Panels(engine::Engine& engine, engine::Scene* scene);
    static nlohmann::json Boss(engine::Scene& scene);

    std::FILE* out = nullptr;
};

} // namespace game
