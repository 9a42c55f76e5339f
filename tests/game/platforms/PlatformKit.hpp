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

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A headless engine with a small level built in code, the real physics and the real hero, stepped at
// 1/60 s frames:
//
//   floor y = 0 from x = -30 to 30 (a chain tagged "wall" on the ground layer 8); the sound
//   controller, the counters and the flow controller (three hearts); the hero (radius 0.5 about his
//   origin, mass 1, layer 9, tag "Player", probes of radius 0.15 at his feet and his front) standing
//   far left at x = -20.
//
// Platforms are added by the tests, in code or as copies of the game's own templates.
class PlatformKit : public HeadlessGame {
public:
    static constexpr int GroundLayer = 8;
    static constexpr int HeroLayer = 9;
    static constexpr float HeroRadius = 0.5f;
    static constexpr int ClipCount = 18;

    PlatformKit() : HeadlessGame("platforms", 7) {
        for (int i = 0; i < ClipCount; ++i) {
            engine->Audio().DefineSilentClip("clip" + std::to_string(i), 1.0);
        }
        scene = &engine->NewScene("level7");
        Build();
    }
    PlatformKit(const PlatformKit&) = delete;
    PlatformKit& operator=(const PlatformKit&) = delete;

    // Runs frames until `done` holds; false on time-out.
    bool RunUntil(const std::function<bool()>& done, double timeout = 5) {
        double end = Now() + timeout;
        while (!done()) {
            if (Now() > end) {
                return false;
            }
            engine->RunFrame();
        }
        return true;
    }

    engine::GameObject& AddObject(const std::string& name, engine::Vec3 at) {
        engine::GameObject& o = scene->CreateObject(name);
        o.GetTransform().SetPosition(at);
        return o;
    }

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
        std::vector<std::string> problems;
        engine::GameObject* obj = engine->Loader().BuildTemplate(*scene, name, problems);
        if (!obj || !problems.empty()) {
            std::string all;
            for (const auto& p : problems) {
                all += p + "\n";
            }
            throw std::runtime_error("the " + name + " template did not build:\n" + all);
        }
        obj->GetTransform().SetPosition(at);
        return *obj;
    }

    void PlaceHero(engine::Vec2 at, engine::Vec2 velocity = {}) {
        hero->GetTransform().SetPosition(at);
        heroBody->SetVelocity(velocity);
    }
    engine::Vec3 HeroPosition() const { return hero->GetTransform().Position(); }
    engine::Vec2 HeroVelocity() const { return heroBody->Velocity(); }
    void Press(engine::Control c) { engine->GetInput().SetControl(c, true); }
    void Release(engine::Control c) { engine->GetInput().SetControl(c, false); }

    engine::Scene* scene = nullptr;
    game::GameController* control = nullptr;
    game::PlayerController* hero = nullptr;
    engine::Rigidbody* heroBody = nullptr;

private:
    static std::shared_ptr<const engine::AnimatorController> HeroAnimator() {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddParameter("speed", engine::AnimatorParameterType::Float)
            .AddParameter("isJump", engine::AnimatorParameterType::Bool)
            .AddParameter("isCling", engine::AnimatorParameterType::Bool)
            .AddParameter("isBleed", engine::AnimatorParameterType::Bool)
            .AddParameter("isFire", engine::AnimatorParameterType::Bool)
            .AddState("idle", {});
        return c;
    }

    void Build() {
        engine::GameObject& terrain = AddObject("Terrain", {0, 0});
        terrain.SetTag("wall");
        terrain.SetLayer(GroundLayer);
        terrain.AddComponent<engine::ChainCollider>()->points = {{-30, 0}, {30, 0}};

        engine::GameObject& sound = AddObject("Audio", {0, 0});
        auto* music = sound.AddComponent<engine::AudioSource>();
        music->music = true;
        auto* audio = sound.AddComponent<game::AudioController>();
        audio->music = music;
        audio->sound = sound.AddComponent<engine::AudioSource>();
        for (int i = 0; i < ClipCount; ++i) {
            audio->listAudioClip.push_back("clip" + std::to_string(i));
        }
        AddObject("Game Data", {0, 0}).AddComponent<game::GameDataController>();
        control = AddObject("GameController", {0, -50}).AddComponent<game::GameController>();
        control->currentCheckpoint = &AddObject("Start", {-20, 1});
        control->bulletGun = AddObject("Bullet Impact", {0, 0}).AddComponent<engine::ParticleSystem>();

        engine::GameObject& heroObj = AddObject("Hero", {-20, HeroRadius});
        heroObj.SetTag("Player");
        heroObj.SetLayer(HeroLayer);
        heroBody = heroObj.AddComponent<engine::Rigidbody>();
        heroBody->fixedRotation = true;
        heroObj.AddComponent<engine::CircleCollider>()->radius = HeroRadius;
        heroObj.AddComponent<engine::SpriteRenderer>();
        heroObj.AddComponent<engine::Animator>()->SetController(HeroAnimator());
        hero = heroObj.AddComponent<game::PlayerController>();
        hero->whatIsGround = 1 << GroundLayer;
        hero->groundCheck = {0, -HeroRadius};
        hero->groundCheck2 = {HeroRadius + 0.1f, 0};
        hero->groundCheckRadius = 0.15f;
        hero->bloodParticle = AddObject("Blood", {0, 0}).AddComponent<engine::ParticleSystem>();
        hero->movingPlatform = AddObject("Landing Dust", {0, 0}).AddComponent<engine::ParticleSystem>();
    }
};
