#include "game/enemies/BallMonsterController.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/player/PlayerController.hpp"

#include <limits>

namespace game {

namespace {
// A full shrink from 1 to 0.7 takes about 20 frame steps, and growing back takes as many.
constexpr float PulseStep = 0.015f; // local scale added or taken per frame step
constexpr float LargestScale = 1;   // local x scale where it starts to shrink
constexpr float SmallestScale = 0.7f;
constexpr float FallGravity = 5; // gravity scale of its death fall
} // namespace

void BallMonsterController::Fields(engine::FieldVisitor& v) {
    v.Field("minY", minY);
    v.Field("maxY", maxY);
    v.Field("speed", speed);
}

void BallMonsterController::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    EnemyPlacement::CheckTriggerBox(check, Object(), "ball");
    if (speed != 0) {
        EnemyPlacement::CheckRange(check, Object(), "minY", minY, maxY);
    }
}

std::vector<EnemyReach::Box> BallMonsterController::Reach() const {
    const float y = GetTransform().Position().y;
    Box box = BodyBox(Object());
    if (speed != 0) {
        // Shifts each edge by the distance from the current height to its bound. At y 3 with
        // bounds 1 and 6, a body from 2.5 to 3.5 gives 0.5 to 6.5. The clamp keeps huge bounds
        // from swamping the sums.
        box.min.y += engine::Clamp(minY, -1e6f, 1e6f) - y;
        box.max.y += engine::Clamp(maxY, -1e6f, 1e6f) - y;
    }
    return {box};
}

void BallMonsterController::Start() {
    player = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
    myCollider = GetComponent<engine::BoxCollider>();
}

void BallMonsterController::FixedUpdate() {
    if (isDie) {
        return;
    }
    EnemyContact::HoldStill(GetComponent<engine::Rigidbody>());
}

void BallMonsterController::Update() {
    // No dying test: a ball knocked down goes on bouncing and pulsing as it falls.
    engine::Transform& tf = GetTransform();
    engine::Vec3 p = tf.Position();
    // Undoes the last step's overshoot before moving again. With maxY 5 and speed 0.2, a ball at
    // 4.9 goes to 5.1 and turns; the next frame starts from 5 and ends at 4.8, inside the bound,
    // so it does not turn twice.
    const float held = engine::Clamp(p.y, minY, maxY);
    if (held != p.y) {
        p.y = held;
        tf.SetPosition(p);
    }
    tf.Translate(engine::Vec3{0, speed * static_cast<float>(direction), 0}, engine::Space::Self);
    p = tf.Position();
    if (p.y >= maxY || p.y <= minY) {
        direction = -direction;
    }
    engine::Vec3 scale = tf.LocalScale();
    // Both axes get the same change but only x is tested for the turn, so a ball placed with
    // unequal scales keeps the difference between them.
    scale.x += static_cast<float>(directionScale) * PulseStep;
    scale.y += static_cast<float>(directionScale) * PulseStep;
    tf.SetLocalScale(scale);
    if (scale.x >= LargestScale || scale.x <= SmallestScale) {
        directionScale = -directionScale;
    }
}

void BallMonsterController::OnTriggerEnter(const engine::Contact& contact) {
    if (EnemyContact::IsHittableHero(contact) && player != nullptr) {
        player->Bleed(1);
    }
    EnemyContact::ShotHit(contact, gameControl, GetTransform(), [this] { Die(); });
}

void BallMonsterController::Die() {
    isDie = true;
    // The clamp no longer holds it up.
    minY = std::numeric_limits<float>::lowest();
    DeathFall fall;
    fall.animation = DeathFall::DieAnimation::none;
    fall.collider = myCollider;
    fall.hop = {0, 0};
    fall.gravityScale = FallGravity;
    fall.Run(*this, nullptr);
}

} // namespace game
