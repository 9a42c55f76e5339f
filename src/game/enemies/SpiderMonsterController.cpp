#include "game/enemies/SpiderMonsterController.hpp"

#include "engine/core/MethodList.hpp"
#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/Animator.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/enemies/StompProbe.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"
#include "game/rules/PlacementRules.hpp"

#include <limits>

namespace game {

namespace {
constexpr float Speed = 5;        // units per second, up and down
constexpr double Rest = 1;        // s at each end
constexpr float DeathGravity = 5; // gravity scale of the fall
constexpr const char* ThreadLayer = GameFacts::ControlSortingLayer;
} // namespace

void SpiderMonsterController::Fields(engine::FieldVisitor& v) {
    v.Field("minY", minY);
    v.Field("maxY", maxY);
    v.Field("playerLayer", playerLayer);
    v.Field("mat", mat);
    v.Field("posLine", posLine);
}

void SpiderMonsterController::Methods(engine::MethodList& m) {
    // The same name is passed to Invoke in Update, so a rename has to change both.
    m.Add("TimeDelay", [this] { TimeDelay(); });
}

void SpiderMonsterController::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    EnemyPlacement::CheckHas<engine::BoxCollider>(check, Object(), "box collider");
    EnemyPlacement::CheckRange(check, Object(), "minY", minY, maxY);
    PlacementRules::Required(Object(), posLine, "posLine", check);
    if (playerLayer == 0) {
        check.Problem(Object(), "playerLayer",
                      "no layer to look for the hero on: the spider can never be stomped");
    }
}

// Stretches the body box over the whole travel by shifting its bottom to the lowest position and
// its top to the highest. With y = 3, minY = 1 and maxY = 6 the bottom drops by 2 and the top
// rises by 3.
std::vector<EnemyReach::Box> SpiderMonsterController::Reach() const {
    Box body = BodyBox(Object());
    const float y = GetTransform().Position().y;
    body.min.y += minY - y;
    body.max.y += maxY - y;
    return {body};
}

void SpiderMonsterController::Start() {
    player = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
    myAnimator = GetComponent<engine::Animator>();
    myCollider = GetComponent<engine::BoxCollider>();
}

void SpiderMonsterController::Update() {
    engine::Transform& tf = GetTransform();
    // A dying spider has taken its thread down and must not hang a new one.
    if (!isDie) {
        // Null until the thread has been made, so the first live frame creates it and later frames
        // only span it again.
        engine::LineRenderer* line = LineRenderer();
        if (!line) {
            line = createLine();
        }
        RopeLine::Span(*line, Object(), posLine);
        isRaycast = StompProbe::CastCentre(GetScene().System<engine::PhysicsWorld>(), tf.Position(),
                                           static_cast<std::uint32_t>(playerLayer));
    }
    // Stomps is false without a hero, so player can be used below unchecked. It is also false once
    // isDie is set, so a probe result left over from the last live frame cannot count a second
    // kill.
    if (StompProbe::Stomps(isRaycast, isDie, player)) {
        Die();
        player->KillBoss();
    }
    // Read after the stomp test because Die lowers minY: the clamp below then already lets the
    // spider fall in the same frame.
    engine::Vec3 p = tf.Position();
    const float held = engine::Clamp(p.y, minY, maxY);
    if (held != p.y) {
        tf.SetPosition(engine::Vec3{p.x, held, p.z});
    }
    if (!isDie && isMove) {
        const float dt = static_cast<float>(GetTime().deltaTime);
        // The step scales with frame time: at 0.02 s it is 5 * 0.02 = 0.1 units. It can overshoot
        // an end, and the clamp of the next frame takes that back.
        tf.Translate({0, Speed * static_cast<float>(directionY) * dt, 0}, engine::Space::Self);
    }
    const float y = tf.Position().y;
    if (y >= maxY || y <= minY) {
        isMove = false;
        directionY = -directionY;
        Invoke("TimeDelay", Rest, [this] { TimeDelay(); });
    }
}

void SpiderMonsterController::OnCollisionEnter(const engine::Contact& contact) {
    // A contact in the very first physics step can come before Start.
    if (!player) {
        player = EnemyContact::FindHero(Object());
    }
    if (EnemyContact::IsHittableHero(contact)) {
        EnemyContact::TouchHero(contact, player, 1, [this] { Die(); });
    }
}

void SpiderMonsterController::OnTriggerEnter(const engine::Contact& contact) {
    EnemyContact::ShotHit(contact, gameControl, GetTransform(), [this] { Die(); });
}

engine::LineRenderer* SpiderMonsterController::createLine() {
    return thread.createLine(Object(), mat, ThreadLayer);
}

void SpiderMonsterController::TimeDelay() {
    isMove = true;
}

void SpiderMonsterController::Die() {
    minY = std::numeric_limits<float>::lowest(); // the clamp no longer holds it up
    isDie = true;
    DeathFall fall;
    fall.animation = DeathFall::DieAnimation::trigger;
    fall.collider = myCollider;
    fall.hop = {0, 0};
    fall.gravityScale = DeathGravity;
    fall.Run(*this, myAnimator);
    // Its thread, whatever other children it has.
    thread.Remove(Object());
}

} // namespace game
