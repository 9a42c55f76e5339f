#pragma once

#include "TempFolder.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "game/GameComponents.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/level/LoadingScreen.hpp"
#include "game/menus/AdsManager.hpp"
#include "game/menus/LeaderboardController.hpp"
#include "game/player/PlayerController.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// What every level holds, as the game's own templates build it.
struct ShippedRig {
    game::AudioController* audio = nullptr;
    game::AdsManager* ads = nullptr;
    game::LeaderboardController* board = nullptr;
    game::LoadingScreen* loading = nullptr;
    game::GameDataController* data = nullptr;
    game::GameController* control = nullptr;
    engine::BoxCollider* killZone = nullptr; // the flow controller's box under the level
};

// The engine the game's scenario tests drive: headless, with every game component registered, a
// fresh data folder of its own (removed afterwards), quiet logging and a fixed seed, stepped at
// the headless 1/60 s frames. Kits build their levels on it from the templates the game ships.
class HeadlessGame {
public:
    // `offscreen` draws every frame in software, for tests that capture the screen.
    HeadlessGame(const std::string& name, std::uint64_t seed, const std::string& services = {},
                 bool offscreen = false)
        : folder(name), dataDir(folder.Path()) {
        engine::EngineOptions eo;
        eo.headless = true;
        eo.dataDir = dataDir;
        eo.serviceScript = services;
        eo.seed = seed;
        eo.offscreen = offscreen;
        eo.keepPlayedAudio = true;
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

    // Runs frames until `done` holds; false once `timeout` seconds of game time have passed without it.
    bool RunUntil(const std::function<bool()>& done) { return RunUntil(done, waitLimit); }
    bool RunUntil(const std::function<bool()>& done, double timeout) {
        double end = Now() + timeout;
        while (!done()) {
            if (Now() > end) {
                return false;
            }
            engine->RunFrame();
        }
        return true;
    }

    // A control pressed (or released) before the next frame samples the input.
    void Press(engine::Control c) { engine->GetInput().SetControl(c, true); }
    void Release(engine::Control c) { engine->GetInput().SetControl(c, false); }

    // An empty object in the kit's scene at a place, under `parent` when one is given.
    engine::GameObject& AddObject(const std::string& name, engine::Vec3 at,
                                  engine::GameObject* parent = nullptr) {
        engine::GameObject& o = scene->CreateObject(name, parent);
        o.GetTransform().SetPosition(at);
        return o;
    }

    // A copy of one of the game's templates at a place, optionally renamed as a level would name it;
    // a template that does not build whole fails the test with its problems.
    engine::GameObject& PlaceTemplate(engine::Scene& into, const std::string& name, engine::Vec2 at,
                                      const std::string& rename = {}) {
        std::vector<std::string> problems;
        engine::GameObject* o = engine->Loader().BuildTemplate(into, name, problems);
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
    game::PlayerController& AddHero(engine::Scene& into, engine::Vec2 feet) {
        return *PlaceTemplate(into, "Player", feet, "Hero").GetComponent<game::PlayerController>();
    }

    // The sound controller, the advert manager and the level rig (flow controller, counters,
    // leaderboards, effects, HUD, menus, loading screen, pools), each from its template.
    ShippedRig PlaceLevelRig(engine::Scene& into) {
        ShippedRig rig;
        rig.audio =
            PlaceTemplate(into, "AudioController", {0, 0}, "Audio").GetComponent<game::AudioController>();
        rig.ads = PlaceTemplate(into, "AdsManager", {0, 0}, "Ads").GetComponent<game::AdsManager>();
        PlaceTemplate(into, "LevelRig", {0, 0});
        rig.board = into.FindObjectOfType<game::LeaderboardController>(true);
        rig.loading = into.FindObjectOfType<game::LoadingScreen>(true);
        rig.data = into.FindObjectOfType<game::GameDataController>(true);
        rig.control = into.FindObjectOfType<game::GameController>(true);
        rig.killZone = rig.control->Object().GetComponent<engine::BoxCollider>();
        return rig;
    }

    TempFolder folder;
    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> engine;
    engine::Scene* scene = nullptr; // the scene the kit builds its level in
    double waitLimit = 5;           // s of game time RunUntil waits when not told
};
