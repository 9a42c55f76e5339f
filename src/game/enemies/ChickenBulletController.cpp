#include "game/enemies/ChickenBulletController.hpp"

#include "engine/core/GameObject.hpp"

namespace game {

namespace {
constexpr double LifeTime = 5;   // s from being laid to removal
constexpr float StepMove = 0.1f; // units along its own left per frame step (not scaled by frame time)
} // namespace

void ChickenBulletController::Start() {
    Remove(Object(), LifeTime);
}

void ChickenBulletController::Update() {
    // Frame steps go on under the pause menu; a shot must not fly on while game time stands still.
    if (GetTime().deltaTime <= 0) {
        return;
    }
    GetTransform().Translate({-StepMove, 0, 0}, engine::Space::Self);
}

} // namespace game
