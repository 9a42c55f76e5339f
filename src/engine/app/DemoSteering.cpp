/*
 * Update notes a jump press and FixedUpdate spends it, so a press seen between two physics steps
 * is kept until the next one. The running speed is set outright from the held controls at each
 * step.
 */
#include "engine/app/DemoSteering.hpp"

#include "engine/input/Input.hpp"
#include "engine/physics/Rigidbody.hpp"

#include <cmath>

namespace engine {

namespace {
constexpr float GroundedVerticalSpeed = 0.05f; // world units per second; slower counts as standing
}

void DemoSteering::Fields(FieldVisitor& visitor) {
    visitor.Field("speed", speed);
    visitor.Field("jumpSpeed", jumpSpeed);
}

void DemoSteering::Start() {
    body = GetComponent<Rigidbody>();
}

void DemoSteering::Update() {
    Input* in = Context().input;
    if (in && (in->WentDown(Control::KeyUp) || in->WentDown(Control::KeySpace) ||
               in->WentDown(Control::TouchJump))) {
        jumpWanted = true;
    }
}

void DemoSteering::FixedUpdate() {
    Input* in = Context().input;
    if (!body || !in) {
        return;
    }
    // Left and right add up, so holding both gives 0 and stops the run.
    float dir = 0;
    if (in->Held(Control::KeyLeft) || in->Held(Control::TouchLeft)) {
        dir -= 1;
    }
    if (in->Held(Control::KeyRight) || in->Held(Control::TouchRight)) {
        dir += 1;
    }
    Vec2 v = body->Velocity();
    v.x = dir * speed;
    if (jumpWanted && std::abs(v.y) < GroundedVerticalSpeed) {
        v.y = jumpSpeed;
    }
    // Dropped even when the body was in the air, so a press made in flight does not fire on
    // landing.
    jumpWanted = false;
    body->SetVelocity(v);
}

} // namespace engine
