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
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiText.hpp"
#include "game/GameComponents.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/player/PlayerController.hpp"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

struct BlockKitOptions {
    // The hero floats where he is put (no gravity, no ground under him), so distances stay exact.
    bool floatingHero = false;
    engine::Vec2 heroAt{-15, 0}; // his feet
    std::uint64_t seed = 5;
    // Progress stored before the level starts (the counters read it when they start).
    std::function<void(engine::ProgressStore&)> preset;
};

// A headless engine with a small level built in code from the real components and the game's own
// templates, stepped at 1/60 s frames:
//
//   ground: a box tagged "wall" on layer 8 from x = -40 to 40, its top at y = 0;
//   the level rig from the game's templates (sound controller, counters, flow controller with its
//   effects and three hearts, HUD, menus, "ChildQuestions"), the flow controller and its kill zone
//   moved down to y = -50, the HUD's "Coin icon" and "Bullet icon" put at (12, 8) in the level
//   (where they stay until a camera shows the HUD);
//   the game's own hero from its template (radius 0.42, his origin at his feet, layer 9, tag "Player")
//   standing at x = -15 unless told otherwise.
class BlockKit : public HeadlessGame {
public:
    static constexpr int GroundLayer = 8;
    static constexpr float HeroRadius = 0.42f; // the shipped hero's circle, its bottom at his origin
    static constexpr engine::Vec2 IconAt{12, 8};
    // Indices of the sound controller's clips.
    static constexpr int CoinSound = 7;
    static constexpr int BulletSound = 8;
    static constexpr int StarSound = 9;
    static constexpr int BrickSound = 10;
    static constexpr int QuestionSound = 11;

    explicit BlockKit(BlockKitOptions opts = {}) : HeadlessGame("blocks", opts.seed), options(opts) {
        if (options.preset) {
            options.preset(engine->Store());
        }
        waitLimit = 3;
        scene = &engine->NewScene("level1");
        Build();
        engine->RunFrame();
    }

    BlockKit(const BlockKit&) = delete;
    BlockKit& operator=(const BlockKit&) = delete;

    std::string Clip(int index) const { return audio->listAudioClip.at(static_cast<std::size_t>(index)); }
    std::size_t Played(int index) const {
        return engine->Audio().Played().Count(Clip(index), engine::AudioEvent::OneShot);
    }

    engine::ProgressStore& Store() { return engine->Store(); }

    // A copy of one of the game's templates at a place, optionally renamed as a level would name it.
    engine::GameObject& Place(const std::string& templateName, engine::Vec2 at,
                              const std::string& rename = {}) {
        return PlaceTemplate(*scene, templateName, at, rename);
    }
    // A static box standing in for something an item may land on.
    engine::GameObject& AddBox(const std::string& name, engine::Vec2 at, engine::Vec2 size, int layer,
                               const std::string& tag) {
        engine::GameObject& o = AddObject(name, at);
        o.SetLayer(layer);
        o.SetTag(tag);
        o.AddComponent<engine::BoxCollider>()->size = size;
        return o;
    }

    engine::Vec3 HeroPosition() const { return hero->GetTransform().Position(); }
    void PlaceHero(engine::Vec2 at, engine::Vec2 velocity = {}) {
        hero->GetTransform().SetPosition(at);
        heroBody->SetVelocity(velocity);
    }

    BlockKitOptions options;

    game::AudioController* audio = nullptr;
    game::GameDataController* data = nullptr;
    game::GameController* control = nullptr;
    engine::ParticleSystem* pickUpEffect = nullptr;
    engine::ParticleSystem* heartEffect = nullptr;
    game::PlayerController* hero = nullptr;
    engine::Rigidbody* heroBody = nullptr;
    engine::GameObject* ground = nullptr;
    engine::GameObject* coinIcon = nullptr;
    engine::GameObject* bulletIcon = nullptr;
    engine::GameObject* childQuestions = nullptr;

private:
    void Build() {
        ShippedRig rig = PlaceLevelRig(*scene);
        audio = rig.audio;
        data = rig.data;
        control = rig.control;
        pickUpEffect = control->coinSelected;
        heartEffect = control->heartCollected;
        control->currentCheckpoint = &AddObject("Start", {0, 1});
        // Its kill zone well under the ledges the items fall past.
        control->Object().GetTransform().SetPosition(engine::Vec2{0, -50});

        ground = &AddBox("Ground", {0, -0.5f}, {80, 1}, GroundLayer, "wall");
        // Without a camera the HUD's icons stay where they are put in the level.
        coinIcon = scene->Find("Coin icon", true);
        bulletIcon = scene->Find("Bullet icon", true);
        coinIcon->GetTransform().SetPosition(IconAt);
        bulletIcon->GetTransform().SetPosition(IconAt);
        childQuestions = scene->Find("ChildQuestions", true);

        hero = &AddHero(*scene, options.heroAt);
        heroBody = hero->Object().GetComponent<engine::Rigidbody>();
        if (options.floatingHero) {
            heroBody->gravityScale = 0;
        }
    }
};
