#include "game/blocks/StarItemController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/blocks/HeroContact.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/GameDataController.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace game {

namespace {

constexpr float SwingTime = 0.6f; // s of one swing from one side to the other
constexpr float TurnRate = 30;    // degrees per second about the star's own z axis

} // namespace

void StarItemController::Fields(engine::FieldVisitor& v) {
    v.Field("starCollected", starCollected);
    v.Field("starParticle", starParticle);
}

void StarItemController::CheckPlacement(engine::PlacementCheck& check) const {
    std::string scene = GetScene().Name();
    std::transform(scene.begin(), scene.end(), scene.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scene.starts_with("levelboss")) {
        check.Problem(Object(), "",
                      "a boss level holds no stars: this one would be credited to the world's total");
    }
}

void StarItemController::Start() {
    gameData = GameDataController::Instance(GetScene());
}

void StarItemController::Update() {
    float dt = static_cast<float>(Context().time.deltaTime);
    if (timeDirection >= 0) {
        timeDirection -= dt;
    } else {
        direction = -direction;
        timeDirection = SwingTime;
    }
    engine::Transform& tf = GetTransform();
    tf.SetLocalRotation(tf.LocalRotation() *
                        engine::Quat::AngleAxis(TurnRate * static_cast<float>(direction) * dt, {0, 0, 1}));
}

void StarItemController::OnTriggerEnter(const engine::Contact& contact) {
    // Two of the hero's contacts can begin in one step; the star is hidden after the first.
    if (!contact.other || !HeroContact::IsHero(*contact.other) || !Object().ActiveSelf()) {
        return;
    }
    if (auto* audio = AudioController::Instance()) {
        audio->StarCollected();
    }
    if (starParticle) {
        starParticle->GetTransform().SetPosition(GetTransform().Position());
        starParticle->Play();
    }
    if (!gameData) {
        // Touched before Start, in its first physics step.
        gameData = GameDataController::Instance(GetScene());
    }
    if (gameData) {
        gameData->AddStarInLevel(1);
    }
    if (starCollected) {
        starCollected->SetActive(true);
    }
    Object().SetActive(false);
}

} // namespace game
