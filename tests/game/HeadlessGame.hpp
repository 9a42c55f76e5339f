#pragma once

#include "TempFolder.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "game/GameComponents.hpp"
#include "game/player/PlayerController.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The engine the game's scenario tests drive: headless, with every game component registered, a
// fresh data folder of its own (removed afterwards), quiet logging and a fixed seed, stepped at
// the headless 1/60 s frames. Kits build their levels on it from the templates the game ships.
class HeadlessGame {
public:
    HeadlessGame(const std::string& name, std::uint64_t seed, const std::string& services = {})
        : folder(name), dataDir(folder.Path()) {
        engine::EngineOptions eo;
        eo.headless = true;
        eo.dataDir = dataDir;
        eo.serviceScript = services;
        eo.seed = seed;
        eo.registerComponents = game::RegisterGameComponents;
        engine = std::make_unique<engine::Engine>(eo);
        engine->Context().log.SetEchoLevel(engine::Log::Level::Error);
    }
    ~HeadlessGame() { engine.reset(); } // before the data folder goes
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

    // A copy of one of the game's templates at a place, optionally renamed as a level would name it;
    // a template that does not build whole fails the test with its problems.
    engine::GameObject& PlaceTemplate(engine::Scene& scene, const std::string& name, engine::Vec2 at,
                                      const std::string& rename = {}) {
        std::vector<std::string> problems;
        engine::GameObject* o = engine->Loader().BuildTemplate(scene, name, problems);
        if (!o || !problems.empty()) {
            std::string all;
            for (const auto& p : problems) {
                all += "\n" + p;
            }
            throw std::runtime_error("the " + name + " template did not build:" + all);
        }
        o->GetTransform().SetPosition(at);
        if (!rename.empty()) {
            o->SetName(rename);
        }
        return *o;
    }
    // The game's hero from its template, his feet at `feet`: body, collider, probes, landing dust,
    // hit effect, boot sprite and magnet ring as every level has them.
    game::PlayerController& AddHero(engine::Scene& scene, engine::Vec2 feet) {
        return *PlaceTemplate(scene, "Player", feet, "Hero").GetComponent<game::PlayerController>();
    }

    TempFolder folder;
    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> engine;
};
