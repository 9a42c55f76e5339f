#pragma once

#include "engine/app/Engine.hpp"
#include "game/GameComponents.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

// The engine the game's scenario tests drive: headless, with every game component registered, a
// fresh data folder of its own (removed afterwards), quiet logging and a fixed seed, stepped at
// the headless 1/60 s frames.
class HeadlessGame {
public:
    // `offscreen` draws every frame in software, for tests that capture the screen.
    HeadlessGame(const std::string& name, std::uint64_t seed, const std::string& services = {},
                 bool offscreen = false) {
        std::string pattern = "/tmp/fernhop-" + name + "-XXXXXX";
        dataDir = mkdtemp(pattern.data());
        engine::EngineOptions eo;
        eo.headless = true;
        eo.dataDir = dataDir;
        eo.serviceScript = services;
        eo.seed = seed;
        eo.offscreen = offscreen;
        eo.registerComponents = game::RegisterGameComponents;
        engine = std::make_unique<engine::Engine>(eo);
        engine->Context().log.SetEchoLevel(engine::Log::Level::Error);
    }
    ~HeadlessGame() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    double Now() const { return engine->Context().time.time; }
    void Frames(int n) { engine->RunFrames(n); }
    // Runs whole frames until `s` seconds of game time have passed.
    void Seconds(double s) {
        double end = Now() + s - 1e-9;
        while (Now() < end) {
            engine->RunFrame();
        }
    }

    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> engine;
};
