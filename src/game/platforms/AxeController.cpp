#include "game/platforms/AxeController.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/HingeJoint.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/HazardPlacement.hpp"
#include "game/rules/PlacementRules.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr int Knockback = 1;      // the hero is always thrown towards +x
constexpr float MinChain = 1e-4f; // units; an axe on its fixed point has no direction to point
} // namespace

void AxeController::Fields(engine::FieldVisitor& v) {
    v.Field("fixedPoint", fixedPoint);
    v.Field("mat", mat);
    v.Field("posLine", posLine);
}

void AxeController::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    HazardPlacement::CheckTrigger(check, Object(), "axe");
    PlacementRules::Required(Object(), fixedPoint, "fixedPoint", check);
    PlacementRules::Required(Object(), posLine, "posLine", check);
    if (fixedPoint &&
        (fixedPoint->GetTransform().Position() - GetTransform().Position()).Magnitude() < MinChain) {
        check.Problem(Object(), "fixedPoint", "the axe stands on its fixed point, so it cannot hang from it");
    }
    const auto* body = GetComponent<engine::Rigidbody>();
    if (GetComponent<engine::HingeJoint>() &&
        (!body || body->bodyType != engine::Rigidbody::BodyType::Dynamic)) {
        check.Problem(Object(), "", "its hinge needs a dynamic rigid body on the axe, or it never swings");
    }
}

std::vector<EnemyReach::Box> AxeController::Reach() const {
    const Box body = BodyBox(Object());
    const engine::Vec2 p = GetTransform().Position().XY();
    if (!fixedPoint) {
        return {body};
    }
    // The body turns as it swings: grow the arc by its farthest corner from the axe's origin.
    float grow = 0;
    for (engine::Vec2 corner :
         {body.min, body.max, engine::Vec2{body.min.x, body.max.y}, engine::Vec2{body.max.x, body.min.y}}) {
        grow = std::max(grow, (corner - p).Magnitude());
    }
    const engine::Vec2 f = fixedPoint->GetTransform().Position().XY();
    const float length = (p - f).Magnitude();
    const float side = std::fabs(p.x - f.x);
    return {Box{{f.x - side - grow, f.y - length - grow},
                {f.x + side + grow, std::max(p.y, f.y - length) + grow}}};
}

void AxeController::Start() {
    player = EnemyContact::FindHero(Object());
    if (!fixedPoint) {
        return;
    }
    // Turned first, so the pivot kept in the axe's own frame stays on the fixed point once the
    // frame step turns it.
    PointAway();
    if (auto* hinge = GetComponent<engine::HingeJoint>()) {
        hinge->connectedBody = nullptr;
        hinge->SetWorldAnchor(fixedPoint->GetTransform().Position().XY());
    }
}

void AxeController::PointAway() {
    engine::Transform& tf = GetTransform();
    currentVector = tf.Position() - fixedPoint->GetTransform().Position();
    angle = HangAngle(currentVector);
    tf.SetRotation(engine::Quat::Euler(0, 0, angle));
}

float AxeController::HangAngle(engine::Vec3 v) {
    const float length = v.Magnitude();
    if (length < MinChain) {
        return 0;
    }
    const float cosine = std::clamp(-v.y / length, -1.0f, 1.0f);
    const float a = std::acos(cosine) * engine::Rad2Deg;
    return v.x < 0 ? -a : a;
}

void AxeController::Update() {
    if (fixedPoint) {
        PointAway();
    }
    chain.Follow(Object(), mat, posLine);
}

void AxeController::OnTriggerEnter(const engine::Contact& contact) {
    // A contact in the very first physics step can come before Start.
    if (!player) {
        player = EnemyContact::FindHero(Object());
    }
    if (player && EnemyContact::IsHittableHero(contact) && !player->IsUnDying()) {
        player->Bleed(Knockback);
    }
}

engine::LineRenderer* AxeController::createLine() {
    return chain.createLine(Object(), mat);
}

} // namespace game
