#include "game/enemies/MudMonsterController.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyOrientation.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/player/PlayerController.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float DefaultSpeed = 0.8f;   // units per second: a walker left at 0, and every crawler
constexpr float QuarterTurn = -90;     // degrees about the depth axis at each corner: clockwise
constexpr float EdgeTolerance = 1e-4f; // units a start may lie off the rectangle's edge
} // namespace

void MudMonsterController::Fields(engine::FieldVisitor& v) {
    v.Field("minX", minX);
    v.Field("maxX", maxX);
    v.Field("minY", minY);
    v.Field("maxY", maxY);
    v.Field("isNormal", isNormal);
    v.Field("speed", speed);
}

// True when p lies on one of the two vertical sides with y in range, or on a horizontal side with
// x in range. For a rectangle from (0, 0) to (4, 2), the point (4, 1) passes, (4.00005, 1) passes
// within the tolerance, and (2, 1) fails because it is inside.
bool MudMonsterController::OnRectangleEdge(engine::Vec2 p, float x0, float x1, float y0, float y1) {
    auto near = [](float a, float b) { return std::fabs(a - b) <= EdgeTolerance; };
    auto within = [](float a, float lo, float hi) {
        return a >= lo - EdgeTolerance && a <= hi + EdgeTolerance;
    };
    return ((near(p.x, x0) || near(p.x, x1)) && within(p.y, y0, y1)) ||
           ((near(p.y, y0) || near(p.y, y1)) && within(p.x, x0, x1));
}

void MudMonsterController::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    EnemyPlacement::CheckTriggerBox(check, Object(), "mud enemy");
    EnemyPlacement::CheckRange(check, Object(), "minX", minX, maxX);
    if (isNormal) {
        return;
    }
    EnemyPlacement::CheckRange(check, Object(), "minY", minY, maxY);
    const engine::Vec3 p = GetTransform().LocalPosition();
    if (minX < maxX && minY < maxY && !OnRectangleEdge({p.x, p.y}, minX, maxX, minY, maxY)) {
        check.Problem(Object(), "minX",
                      "the crawler starts at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                          "), off the edge of its rectangle, so it would stick where it first meets an edge");
    }
}

std::vector<EnemyReach::Box> MudMonsterController::Reach() const {
    const engine::Transform& tf = GetTransform();
    const engine::Transform* parent = tf.Parent();
    const engine::Vec3 local = tf.LocalPosition();
    // Without a parent, local and world coordinates are the same, so the point is used as it is.
    auto world = [&](float x, float y) {
        return parent ? parent->TransformPoint({x, y, local.z}).XY() : engine::Vec2{x, y};
    };
    const Box placed = BodyBox(Object());
    const engine::Vec2 at = tf.Position().XY();
    if (isNormal) {
        const engine::Vec2 a = world(minX, local.y), b = world(maxX, local.y);
        Box strip = WalkStrip(placed, at.x, a.x, b.x);
        // Under a tilted parent the two ends of the walk differ in height. With the body placed at
        // y 3 and ends at y 3 and 5, the bottom moves by 0 and the top by 2; under an upright
        // parent both shifts are 0.
        strip.min.y += std::min(a.y, b.y) - at.y;
        strip.max.y += std::max(a.y, b.y) - at.y;
        return {strip};
    }
    // Each quarter turn points another side of the body outward, so the largest distance from its
    // position to a side is used all round. A body reaching 0.5 sideways, 0.3 down and 0.8 up
    // grows the rectangle by 0.8 everywhere.
    const float grow =
        std::max({at.x - placed.min.x, placed.max.x - at.x, at.y - placed.min.y, placed.max.y - at.y});
    // Starts as a single point and widens over the other three corners, because a rotated or
    // mirrored parent can make any corner the lowest or leftmost.
    Box box{world(minX, minY), world(minX, minY)};
    for (engine::Vec2 corner : {world(maxX, minY), world(minX, maxY), world(maxX, maxY)}) {
        box.min = {std::min(box.min.x, corner.x), std::min(box.min.y, corner.y)};
        box.max = {std::max(box.max.x, corner.x), std::max(box.max.y, corner.y)};
    }
    return {Box{{box.min.x - grow, box.min.y - grow}, {box.max.x + grow, box.max.y + grow}}};
}

void MudMonsterController::Start() {
    player = EnemyContact::FindHero(Object());
    myAnimator = GetComponent<engine::Animator>();
    body = GetComponent<engine::Rigidbody>();
    gameControl = EnemyContact::FindGameController(Object());
    // Only Walk reads speed; Crawl always moves at DefaultSpeed, whatever was placed.
    if (speed == 0) {
        speed = DefaultSpeed;
    }
}

void MudMonsterController::FixedUpdate() {
    if (!isDie) {
        EnemyContact::HoldStill(body);
    }
}

void MudMonsterController::Update() {
    if (isDie) {
        return;
    }
    const float dt = static_cast<float>(GetTime().deltaTime);
    if (isNormal) {
        Walk(dt);
    } else {
        Crawl(dt);
    }
}

void MudMonsterController::Walk(float dt) {
    engine::Transform& tf = GetTransform();
    engine::Vec3 p = tf.LocalPosition();
    const float x = engine::Clamp(p.x, minX, maxX);
    if (x != p.x) {
        tf.SetLocalPosition({x, p.y, p.z});
    }
    // The move has to sit between the clamp and the turn test. Walking right at 0.8 with maxX 5, a
    // 0.05 s frame takes 4.99 to 5.03 and the enemy turns; the next frame clamps it to 5 and moves
    // it to 4.96, so it does not turn a second time.
    EnemyOrientation::MoveAlongOwnLeft(tf, speed, dt);
    const float after = tf.LocalPosition().x;
    if (after >= maxX || after <= minX) {
        EnemyOrientation::HalfTurn(tf);
    }
}

void MudMonsterController::Crawl(float dt) {
    engine::Transform& tf = GetTransform();
    engine::Vec3 p = tf.LocalPosition();
    // Clamping both axes takes back the overshoot past a corner, so the crawler starts the next
    // side exactly on its edge.
    const engine::Vec3 held{engine::Clamp(p.x, minX, maxX), engine::Clamp(p.y, minY, maxY), p.z};
    if (!(held == p)) {
        tf.SetLocalPosition(held);
    }
    EnemyOrientation::MoveAlongOwnLeft(tf, DefaultSpeed, dt);
    p = tf.LocalPosition();
    // Own left after quarter turns is off the axes by a rounding error, which would keep a crawler
    // a hair inside a bound near 0 and miss the corner for good; a corner is within a tolerance.
    const bool right = p.x >= maxX - EdgeTolerance;
    const bool left = p.x <= minX + EdgeTolerance;
    const bool top = p.y >= maxY - EdgeTolerance;
    const bool bottom = p.y <= minY + EdgeTolerance;
    // Touching one bound only means the crawler is somewhere along that edge; a corner needs a
    // bound on both axes.
    if ((right && top) || (right && bottom) || (left && bottom) || (left && top)) {
        // The turn is applied about the enemy's own depth axis. At the top right corner it changes
        // the crawling direction from right to down.
        tf.SetRotation(tf.Rotation() * engine::Quat::AngleAxis(QuarterTurn, {0, 0, 1}));
    }
}

void MudMonsterController::OnTriggerEnter(const engine::Contact& contact) {
    EnemyContact::TriggerTouch(contact, player, gameControl, GetTransform(), [this] { Die(); });
}

// The collider is looked up here since Start does not keep it. The zero hop means the fall begins
// without an upward jump.
void MudMonsterController::Die() {
    isDie = true;
    DeathFall fall;
    fall.animation = DeathFall::DieAnimation::trigger;
    fall.collider = GetComponent<engine::BoxCollider>();
    fall.hop = {0, 0};
    fall.Run(*this, myAnimator);
}

} // namespace game
