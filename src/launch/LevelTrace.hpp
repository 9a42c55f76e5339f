#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace game {

// Writes one JSON line per frame of what the player would see: the hero, the hearts, the counters,
// the camera and the menus shown, so behaviour can be checked from outside the process.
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
    std::FILE* out = nullptr;
};

} // namespace game
