#pragma once

#include "game/HeadlessGame.hpp"

#include "engine/app/Engine.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scenes/AsyncLoad.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/services/ScriptedAdService.hpp"
#include "engine/services/ScriptedLeaderboardService.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/GameComponents.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/CheckpointControl.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/level/LoadingScreen.hpp"
#include "game/menus/AdsManager.hpp"
#include "game/menus/LeaderboardController.hpp"
#include "game/player/PlayerController.hpp"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

// What a level scene of the tests holds besides the flow controller and the counters.
struct LevelRigOptions {
    bool hero = true;
    bool ground = true;       // a floor under the hero's start
    bool gameOverZone = true; // a "Game Over" trigger strip below the floor
    int interstitialInterval = 3;
    std::string services;   // the headless services' outcomes, e.g. "ads=skip"
    bool firstFrame = true; // run one frame once built, so every component has started

    LevelRigOptions& WithoutHero() {
        hero = false;
        return *this;
    }
    LevelRigOptions& WithoutGround() {
        ground = false;
        return *this;
    }
    LevelRigOptions& WithoutGameOverZone() {
        gameOverZone = false;
        return *this;
    }
    LevelRigOptions& Interval(int value) {
        interstitialInterval = value;
        return *this;
    }
    LevelRigOptions& Services(std::string value) {
        services = std::move(value);
        return *this;
    }
    LevelRigOptions& NotStarted() {
        firstFrame = false;
        return *this;
    }
};

// A headless engine with a small level scene: what every level holds, from the game's own templates
// (the sound controller, the advert manager and the level rig with its flow controller, counters,
// HUD, menus, effects, kill zone and loading screen), the checkpoint "Start" at (0, 1), a floor, the
// fall-out zone and the game's hero. Frames are 1/60 s.
class LevelRig : public HeadlessGame {
public:
    static constexpr int ClipCount = 18;
    static constexpr float KillZoneY = -8; // where the rig template puts the flow controller's box
    static constexpr float GameOverZoneY = -4;

    explicit LevelRig(const std::function<void(engine::ProgressStore&)>& preset = {},
                      LevelRigOptions opts = {})
        : HeadlessGame("level", 7, opts.services), options(std::move(opts)) {
        if (preset) {
            preset(engine->Store());
        }
        scene = &engine->NewScene("level1");
        engine->onFrameEnd = [this](engine::Engine&) { LoadRequested(); };
        engine->Scenes().onSceneChanged = [this](const std::string&) {
            loading = nullptr; // went with the old scene
        };
        Build();
        if (options.firstFrame) {
            engine->RunFrame();
        }
    }

    LevelRig(const LevelRig&) = delete;
    LevelRig& operator=(const LevelRig&) = delete;

    // A clip of the sound controller's list.
    std::string Clip(int index) const { return audio->listAudioClip.at(static_cast<std::size_t>(index)); }

    engine::ProgressStore& Store() { return engine->Store(); }
    engine::Scene& Scene() { return *scene; }
    // Runs frames until `done` holds; the game seconds it took, or a negative number on time-out.
    double RunUntil(const std::function<bool()>& done, double timeout = 20) {
        double start = Now();
        return HeadlessGame::RunUntil(done, timeout) ? Now() - start : -1;
    }

    // Times a clip of the controller's list has been played, as music or as a one-shot.
    std::size_t Played(int index) const {
        const auto& log = engine->Audio().Played();
        return log.Count(Clip(index), engine::AudioEvent::Play) +
               log.Count(Clip(index), engine::AudioEvent::OneShot);
    }
    engine::ScriptedAdService& Ads() { return *engine->GetServices().ScriptedAds(); }
    engine::ScriptedLeaderboardService& Boards() { return *engine->GetServices().ScriptedLeaderboards(); }
    int Vibrations() { return engine->GetServices().Vibrator().Count(); }
    // The scene the loading screen was asked for, once its one-second wait is over; empty when none.
    // The name is noted at the end of every frame, because a load that succeeds replaces the scene
    // (and with it the loading screen) at the start of the next one.
    std::string LoadRequested() {
        if (loading && loading->Handle()) {
            requested = loading->Handle()->sceneName;
        }
        return requested;
    }

    // A checkpoint post (or, named "Target", the level end) with its flag, as a trigger box.
    game::CheckpointControl& AddPost(const std::string& name, engine::Vec2 at, float minY = 0,
                                     float maxY = 2) {
        engine::GameObject& post = AddObject(name, at);
        auto* box = post.AddComponent<engine::BoxCollider>();
        box->size = {1, 3};
        box->SetTrigger(true);
        engine::GameObject& flagObj = AddObject(name + " Flag", {at.x, minY - 1}, &post);
        auto* checkpoint = post.AddComponent<game::CheckpointControl>();
        checkpoint->flag = &flagObj;
        checkpoint->minY = minY;
        checkpoint->maxY = maxY;
        return *checkpoint;
    }
    // Moves the hero to a point; physics carries the move over at the next step.
    void PlaceHero(engine::Vec2 at) {
        hero->GetTransform().SetPosition(at);
        hero->playerRigid->SetVelocity({0, 0});
    }

    LevelRigOptions options;

    game::AudioController* audio = nullptr;
    game::AdsManager* ads = nullptr;
    game::LeaderboardController* board = nullptr;
    game::LoadingScreen* loading = nullptr;
    std::string requested;
    game::GameDataController* data = nullptr;
    game::GameController* control = nullptr;
    game::PlayerController* hero = nullptr;
    engine::BoxCollider* killZone = nullptr;
    engine::UiText* txtCoin = nullptr;
    engine::UiText* txtBullet = nullptr;
    engine::UiImage* continueButton = nullptr;

private:
    // The rig every level holds, from the game's own templates: the sound controller, the advert
    // manager and the level rig (flow controller, counters, leaderboards, effects, HUD, menus,
    // loading screen, pools).
    void Build() {
        ShippedRig rig = PlaceLevelRig(*scene);
        audio = rig.audio;
        ads = rig.ads;
        ads->intervalShowInterstitial = options.interstitialInterval;
        board = rig.board;
        loading = rig.loading;
        data = rig.data;
        control = rig.control;
        killZone = rig.killZone;
        txtCoin = data->txtCoin;
        txtBullet = data->txtBullet;
        continueButton = control->buttonContinue->GetComponent<engine::UiImage>();
        control->currentCheckpoint = &AddObject("Start", {0, 1});

        if (options.ground) {
            AddObject("Ground", {0, -0.5f}).AddComponent<engine::BoxCollider>()->size = {40, 1};
        }
        if (options.gameOverZone) {
            PlaceTemplate(*scene, "GameOverZone", {0, GameOverZoneY});
        }
        if (options.hero) {
            hero = &AddHero(*scene, {0, 0});
        }
    }
};
