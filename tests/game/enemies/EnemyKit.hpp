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
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/GameComponents.hpp"
#include "game/enemies/MushroomController.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// A headless engine with a small level built in code, the real physics and the real hero, stepped at
// 1/60 s frames:
//
//   floor y = 0 from x = -30 to 30 (a chain tagged "wall" on the ground layer 8); the level rig from
//   the game's templates (sound controller, counters, flow controller with its effects, HUD, menus);
//   the game's own hero from its template (radius 0.42, his origin at his feet, mass 1, layer 9, tag
//   "Player") standing far left at x = -20.
//
// Mushrooms are copies of the game's own template, so its collider and body are what is tested.
class EnemyKit : public HeadlessGame {
public:
    static constexpr int GroundLayer = 8;
    static constexpr int HeroLayer = game::GameFacts::HeroLayer;
    static constexpr float HeroRadius = 0.42f; // the shipped hero's circle, its bottom at his origin
    static constexpr int ClipCount = 18;
    static constexpr int KillClip = 4;

    // `firstFrame` false leaves the scene unstepped, as a level is on its very first frame.
    explicit EnemyKit(bool firstFrame = true) : HeadlessGame("enemies", 5) {
        scene = &engine->NewScene("level1");
        Build();
        if (firstFrame) {
            engine->RunFrame();
        }
    }

    EnemyKit(const EnemyKit&) = delete;
    EnemyKit& operator=(const EnemyKit&) = delete;

    // A clip of the sound controller's list.
    std::string Clip(int index) const { return audio->listAudioClip.at(static_cast<std::size_t>(index)); }

    // A mushroom from the template, standing with its feet at (x, y), walking in [minX, maxX].
    game::MushroomController& AddMushroom(float x, float minX, float maxX, float y = 0) {
        engine::GameObject* obj = &PlaceTemplate(*scene, "Mushroom", {x, y});
        obj->GetTransform().SetPosition(engine::Vec3{x, y, 0});
        auto* mushroom = obj->GetComponent<game::MushroomController>();
        mushroom->minX = minX;
        mushroom->maxX = maxX;
        mushroom->whatisGround = 1 << GroundLayer;
        mushroom->playerLayer = 1 << HeroLayer;
        return *mushroom;
    }

    // An object with a box collider, static unless `dynamic` (then with gravity scale 0).
    engine::GameObject& AddBox(const std::string& name, const std::string& tag, engine::Vec2 at,
                               engine::Vec2 size, bool trigger, bool dynamic = false) {
        engine::GameObject& o = scene->CreateObject(name);
        o.SetTag(tag);
        o.GetTransform().SetPosition(at);
        if (dynamic) {
            auto* rb = o.AddComponent<engine::Rigidbody>();
            rb->gravityScale = 0;
        }
        auto* box = o.AddComponent<engine::BoxCollider>();
        box->size = size;
        box->SetTrigger(trigger);
        return o;
    }
    // One of the hero's shots as the enemies see it: a trigger tagged "Bullet" on a weightless body.
    engine::GameObject& AddBullet(engine::Vec2 at) {
        return AddBox("Bullet", "Bullet", at, {0.3f, 0.2f}, true, true);
    }

    // Moves the hero; the physics carries the move over at the next step.
    void PlaceHero(engine::Vec2 at, engine::Vec2 velocity = {}) {
        hero->GetTransform().SetPosition(at);
        heroBody->SetVelocity(velocity);
    }
    engine::Vec3 HeroPosition() const { return hero->GetTransform().Position(); }
    engine::Vec2 HeroVelocity() const { return heroBody->Velocity(); }

    int Kills() const { return engine->Store().GetInt(game::GameFacts::EnemyKilledKey, 0); }
    std::size_t KillSounds() const {
        return engine->Audio().Played().Count(Clip(KillClip), engine::AudioEvent::OneShot);
    }
    bool Gone(const engine::GameObject* obj) const {
        for (const auto& o : scene->Objects()) {
            if (o.get() == obj) {
                return o->Removed();
            }
        }
        return true;
    }

    game::AudioController* audio = nullptr;
    game::GameDataController* data = nullptr;
    game::GameController* control = nullptr;
    engine::ParticleSystem* impact = nullptr;
    game::PlayerController* hero = nullptr;
    engine::Rigidbody* heroBody = nullptr;

private:
    void Build() {
        engine::GameObject& terrain = AddObject("Terrain", {0, 0});
        terrain.SetTag("wall");
        terrain.SetLayer(GroundLayer);
        terrain.AddComponent<engine::ChainCollider>()->points = {{-30, 0}, {30, 0}};

        ShippedRig rig = PlaceLevelRig(*scene);
        audio = rig.audio;
        data = rig.data;
        control = rig.control;
        control->currentCheckpoint = &AddObject("Start", {-20, 1});
        impact = control->bulletGun;

        hero = &AddHero(*scene, {-20, 0});
        heroBody = hero->Object().GetComponent<engine::Rigidbody>();
    }
};
