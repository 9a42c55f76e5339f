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
#include "engine/render/AnimatorController.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A headless engine with a small level built in code, the real physics and the real hero, stepped at
// 1/60 s frames:
//
//   floor y = 0 from x = -30 to 30 (a chain tagged "wall" on the ground layer 8); the level rig from
//   the game's templates (sound controller, counters, flow controller with three hearts, HUD,
//   menus); the game's own hero from his template (radius 0.42, mass 1, layer 9, tag "Player")
//   standing far left at x = -20. The kit places and reports the hero by his circle's centre.
//
// Platforms are added by the tests, in code or as copies of the game's own templates.
class PlatformKit : public HeadlessGame {
public:
    static constexpr int GroundLayer = 8;
    static constexpr int HeroLayer = game::GameFacts::HeroLayer;
    static constexpr float HeroRadius = 0.42f; // the shipped hero's circle, its bottom at his origin
    static constexpr int ClipCount = 18;       // sounds in the shipped sound controller's list

    PlatformKit() : HeadlessGame("platforms", 7) {
        scene = &engine->NewScene("level7");
        Build();
    }
    PlatformKit(const PlatformKit&) = delete;
    PlatformKit& operator=(const PlatformKit&) = delete;

    // A static box on the ground layer, solid or a trigger.
    engine::GameObject& AddBox(const std::string& name, const std::string& tag, engine::Vec2 at,
                               engine::Vec2 size, bool trigger) {
        engine::GameObject& o = AddObject(name, at);
        o.SetTag(tag);
        o.SetLayer(GroundLayer);
        auto* box = o.AddComponent<engine::BoxCollider>();
        box->size = size;
        box->SetTrigger(trigger);
        return o;
    }

    // A copy of one of the game's templates at `at`; throws when it does not build cleanly.
    engine::GameObject& FromTemplate(const std::string& name, engine::Vec3 at) {
        engine::GameObject& o = PlaceTemplate(*scene, name, {at.x, at.y});
        o.GetTransform().SetPosition(at);
        return o;
    }

    // The kit speaks of the hero by his circle's centre; the shipped hero's origin is at his feet.
    void PlaceHero(engine::Vec2 centre, engine::Vec2 velocity = {}) {
        hero->GetTransform().SetPosition(engine::Vec2{centre.x, centre.y - HeroRadius});
        heroBody->SetVelocity(velocity);
    }
    engine::Vec3 HeroPosition() const {
        engine::Vec3 feet = hero->GetTransform().Position();
        return {feet.x, feet.y + HeroRadius, feet.z};
    }
    engine::Vec2 HeroVelocity() const { return heroBody->Velocity(); }

    game::GameController* control = nullptr;
    game::PlayerController* hero = nullptr;
    engine::Rigidbody* heroBody = nullptr;

private:
    void Build() {
        engine::GameObject& terrain = AddObject("Terrain", {0, 0});
        terrain.SetTag("wall");
        terrain.SetLayer(GroundLayer);
        terrain.AddComponent<engine::ChainCollider>()->points = {{-30, 0}, {30, 0}};

        ShippedRig rig = PlaceLevelRig(*scene);
        control = rig.control;
        control->currentCheckpoint = &AddObject("Start", {-20, 1});

        hero = &AddHero(*scene, {-20, 0});
        heroBody = hero->Object().GetComponent<engine::Rigidbody>();
    }
};
