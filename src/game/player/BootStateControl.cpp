#include "game/player/BootStateControl.hpp"

#include "engine/core/Scene.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float FollowRate = 40; // fraction of the gap closed per second of physics step
// How close to -1 the hero's forward depth must be to face left. Not an exact test: under a tilted
// parent (a swinging platform) the rounded depth of a left-facing hero misses -1 by a hair.
constexpr float FacingTolerance = 1e-4f;
constexpr const char* BootLayer = GameFacts::HeroSortingLayer;
constexpr const char* HiddenLayer = "Default";

const engine::Quat FacingRight = engine::Quat::Identity();
const engine::Quat FacingLeft = engine::Quat::AngleAxis(180, {0, 1, 0});

} // namespace

void BootStateControl::Fields(engine::FieldVisitor& v) {
    v.Field("target", target);
}

void BootStateControl::Methods(engine::MethodList& m) {
    m.Add("RotateLeft", [this] { RotateLeft(); });
    m.Add("RotateRight", [this] { RotateRight(); });
}

void BootStateControl::Start() {
    playerControl = GetScene().FindObjectOfType<PlayerController>();
    playerAnimator = GetComponent<engine::Animator>();
    sprite = GetComponent<engine::SpriteRenderer>();
    if (!target && playerControl) {
        target = &playerControl->Object();
    }
}

void BootStateControl::FixedUpdate() {
    if (sprite) {
        sprite->sortingLayer = playerControl && playerControl->IsBoot() ? BootLayer : HiddenLayer;
    }
    if (!target) {
        return;
    }
    const engine::Transform& followed = target->GetTransform();
    const float t = std::clamp(static_cast<float>(GetTime().fixedDeltaTime) * FollowRate, 0.0f, 1.0f);
    const engine::Vec3 from = GetTransform().Position();
    GetTransform().SetPosition(from + (followed.Position() - from) * t);

    const engine::Vec3 forward = followed.Rotation().Rotate({0, 0, 1});
    if (std::fabs(forward.z + 1) < FacingTolerance) {
        RotateLeft();
    } else {
        RotateRight();
    }

    if (playerAnimator && playerControl) {
        const float vx = playerControl->playerRigid ? playerControl->playerRigid->Velocity().x : 0.0f;
        playerAnimator->SetFloat("speed", std::fabs(vx));
        playerAnimator->SetBool("isJump", playerControl->isGround1);
        playerAnimator->SetBool("isCling", playerControl->isCling);
    }
}

void BootStateControl::RotateLeft() {
    GetTransform().SetRotation(FacingLeft);
}

void BootStateControl::RotateRight() {
    GetTransform().SetRotation(FacingRight);
}

} // namespace game
