#include "game/enemies/TreeMonsterController.hpp"

#include "engine/core/MethodList.hpp"
#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Animator.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/HazardPlacement.hpp"

namespace game {

namespace {
constexpr float Speed = 0.7f;     // units per second, up and down
constexpr double Rest = 0.7;      // s at each end
constexpr float ShakeTime = 0.3f; // s between two mirrorings
} // namespace

void TreeMonsterController::Fields(engine::FieldVisitor& v) {
    v.Field("minY", minY);
    v.Field("maxY", maxY);
}

void TreeMonsterController::Methods(engine::MethodList& m) {
    // Update passes this same name to Invoke, so the two must stay alike.
    m.Add("TimeDelay", [this] { TimeDelay(); });
}

void TreeMonsterController::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    HazardPlacement::CheckTrigger(check, Object(), "tree");
    EnemyPlacement::CheckRange(check, Object(), "minY", minY, maxY);
}

// Covers the whole travel, not just the present spot. At y = 2 with minY = 1.5 and maxY = 4 the
// box grows by 0.5 downward and by 2 upward.
std::vector<EnemyReach::Box> TreeMonsterController::Reach() const {
    Box body = BodyBox(Object());
    const float y = GetTransform().Position().y;
    body.min.y += minY - y;
    body.max.y += maxY - y;
    return {body};
}

void TreeMonsterController::Start() {
    player = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
    myAnimator = GetComponent<engine::Animator>();
}

void TreeMonsterController::Update() {
    engine::Transform& tf = GetTransform();
    engine::Vec3 p = tf.Position();
    // Takes back what the last step overshot. Neither this clamp nor the mirroring below tests
    // isDie.
    const float held = engine::Clamp(p.y, minY, maxY);
    if (held != p.y) {
        tf.SetPosition(engine::Vec3{p.x, held, p.z});
    }
    const float dt = static_cast<float>(GetTime().deltaTime);
    if (!isDie && isMove) {
        tf.Translate({0, Speed * static_cast<float>(directionY) * dt, 0}, engine::Space::Self);
    }
    if (timeRotate > 0) {
        timeRotate -= dt;
    } else {
        // Negating x flips the picture and keeps its size: a scale of 1.2 becomes -1.2 and then
        // 1.2 again. The timer restarts from the full ShakeTime, so a late frame delays the
        // following flips too.
        engine::Vec3 s = tf.LocalScale();
        tf.SetLocalScale({-s.x, s.y, s.z});
        timeRotate = ShakeTime;
    }
    const float y = tf.Position().y;
    if (y >= maxY || y <= minY) {
        isMove = false;
        directionY = -directionY;
        Invoke("TimeDelay", Rest, [this] { TimeDelay(); });
    }
}

void TreeMonsterController::OnTriggerEnter(const engine::Contact& contact) {
    // A contact in the very first physics step can come before Start.
    if (!player) {
        player = EnemyContact::FindHero(Object());
    }
    EnemyContact::TriggerTouch(contact, player, gameControl, GetTransform(), [this] { Die(); });
}

void TreeMonsterController::TimeDelay() {
    isMove = true;
}

void TreeMonsterController::Die() {
    isDie = true;
    DeathFall fall;
    fall.animation = DeathFall::DieAnimation::trigger;
    fall.hop = {0, 0};
    fall.Run(*this, myAnimator);
}

} // namespace game
