#pragma once

#include "game/HeadlessGame.hpp"

#include "engine/app/Engine.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ChainCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/GameComponents.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/CameraFollow.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/player/BootStateControl.hpp"
#include "game/player/ObjectPooler.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

struct HeroKitOptions {
    bool autoRun = false;
    bool camera = false;
    int screenWidth = 1280; // logical screen, for the camera's aspect test
    int screenHeight = 720;
    // Applied to the camera follow before the scene's first frame.
    std::function<void(game::CameraFollow&)> setUpCamera;
    // The hero's gear: the counters start with `bullets` shots, and the kit's pointers to the shot
    // pool "BulletPooler", the impact effect, the magnet effect and the boot sprite are filled in.
    bool gear = false;
    int bullets = 0;
};

// A headless engine with a small level built in code and the real physics, stepped at 1/60 s frames:
//
//   floor y = 0 from x = -30 to 30 (a chain tagged "wall" on the ground layer 8), with a pillar
//   x = 6..8 up to y = 10; a "Game Over" trigger strip at y = -4; the level rig from the game's
//   templates (sound controller, counters, flow controller with three hearts and checkpoint object
//   "Start" at (0, 1), effects, HUD, menus, shot pool); the game's own hero from its template
//   (radius 0.42, mass 1, layer 9, his origin at his feet) standing at x = 0.
class HeroKit : public HeadlessGame {
public:
    static constexpr int GroundLayer = 8;
    static constexpr float HeroRadius = 0.42f; // the shipped hero's circle, its bottom at his origin
    static constexpr float PillarLeft = 6;
    static constexpr float GameOverZoneY = -4;
    static constexpr int ClipCount = 18; // clips in the shipped sound controller's list
    static constexpr int FireClip = 3;

    explicit HeroKit(HeroKitOptions opts = {}) : HeadlessGame("hero", 11), options(std::move(opts)) {
        engine->Render().SetLogicalSize(options.screenWidth, options.screenHeight);
        waitLimit = 10;
        scene = &engine->NewScene("level1");
        Build();
        engine->RunFrame();
    }

    HeroKit(const HeroKit&) = delete;
    HeroKit& operator=(const HeroKit&) = delete;

    // Pressed for one frame, released on the next.
    void Tap(engine::Control c) {
        Press(c);
        Frames(1);
        Release(c);
        Frames(1);
    }

    engine::Vec2 Velocity() const { return body->Velocity(); }
    engine::Vec3 HeroPosition() const { return hero->GetTransform().Position(); }
    void PlaceHero(engine::Vec2 at, engine::Vec2 velocity = {}) {
        hero->GetTransform().SetPosition(at);
        body->SetVelocity(velocity);
    }
    bool Airborne() const { return !hero->isGround; }
    int Vibrations() { return engine->GetServices().Vibrator().Count(); }
    std::size_t OneShots(int clip) const {
        return engine->Audio().Played().Count(audio->listAudioClip.at(static_cast<std::size_t>(clip)),
                                              engine::AudioEvent::OneShot);
    }

    HeroKitOptions options;

    game::AudioController* audio = nullptr;
    game::GameController* control = nullptr;
    game::PlayerController* hero = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::Animator* animator = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    engine::ParticleSystem* dust = nullptr;
    engine::ParticleSystem* blood = nullptr;
    engine::Camera* camera = nullptr;
    game::CameraFollow* follow = nullptr;

    game::GameDataController* data = nullptr;
    game::ObjectPooler* pool = nullptr;
    engine::ParticleSystem* impact = nullptr;
    engine::GameObject* magnet = nullptr;
    game::BootStateControl* boot = nullptr;
    engine::SpriteRenderer* bootSprite = nullptr;
    engine::Animator* bootAnimator = nullptr;

private:
    void BuildGear() {
        engine->Store().SetInt(game::GameFacts::BulletKey, options.bullets);
        impact = control->bulletGun;
        pool = scene->FindObjectOfType<game::ObjectPooler>(true);

        magnet = hero->magnetAnim;
        engine::GameObject& bootObj = *hero->bootStateAnim;
        bootSprite = bootObj.GetComponent<engine::SpriteRenderer>();
        bootAnimator = bootObj.GetComponent<engine::Animator>();
        boot = bootObj.GetComponent<game::BootStateControl>();
    }

    void Build() {
        engine::GameObject& terrain = AddObject("Terrain", {0, 0});
        terrain.SetTag("wall");
        terrain.SetLayer(GroundLayer);
        terrain.AddComponent<engine::ChainCollider>()->points = {{-30, 0}, {PillarLeft, 0}, {PillarLeft, 10},
                                                                 {8, 10},  {8, 0},          {30, 0}};

        engine::GameObject& zone = AddObject("Game Over Zone", {0, GameOverZoneY});
        zone.SetTag("Game Over");
        auto* zoneBox = zone.AddComponent<engine::BoxCollider>();
        zoneBox->size = {400, 1};
        zoneBox->SetTrigger(true);

        ShippedRig rig = PlaceLevelRig(*scene);
        audio = rig.audio;
        control = rig.control;
        data = rig.data;
        control->currentCheckpoint = &AddObject("Start", {0, 1});

        hero = &AddHero(*scene, {0, 0});
        body = hero->Object().GetComponent<engine::Rigidbody>();
        sprite = hero->Object().GetComponent<engine::SpriteRenderer>();
        animator = hero->Object().GetComponent<engine::Animator>();
        hero->autoRun = options.autoRun;
        dust = hero->movingPlatform;
        blood = hero->bloodParticle;

        if (options.camera) {
            engine::GameObject& cam = AddObject("Main Camera", {0, 0});
            camera = cam.AddComponent<engine::Camera>();
            follow = cam.AddComponent<game::CameraFollow>();
            follow->maxX = 20;
            if (options.setUpCamera) {
                options.setUpCamera(*follow);
            }
        }
        if (options.gear) {
            BuildGear();
        }
    }
};
