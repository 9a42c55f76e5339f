/*
 * Gives game code one interface to a body whether or not it is in the physics world. While a Box2D
 * body exists, calls go straight to it, with degrees converted to radians; otherwise velocities
 * and forces collect in the pending fields. Position moves differ: they wait in moveTarget while
 * the body exists and go to the transform when it does not.
 */
#include "engine/physics/Rigidbody.hpp"

#include "engine/core/Scene.hpp"
#include "engine/physics/PhysicsWorld.hpp"

#include <box2d/box2d.h>

namespace engine {

void Rigidbody::Fields(FieldVisitor& visitor) {
    visitor.Field("bodyType", bodyType);
    visitor.Field("mass", mass);
    visitor.Field("gravityScale", gravityScale);
    visitor.Field("fixedRotation", fixedRotation);
    visitor.Field("linearDamping", linearDamping);
    visitor.Field("angularDamping", angularDamping);
    visitor.Field("bullet", bullet);
}

void Rigidbody::OnEnable() {
    GetScene().System<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world) {
        world->RemoveBody(*this);
    }
}

Vec2 Rigidbody::Velocity() const {
    if (!body) {
        return pendingVelocity;
    }
    b2Vec2 v = body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody::SetVelocity(Vec2 velocity) {
    if (!body) {
        pendingVelocity = velocity;
        return;
    }
    body->SetLinearVelocity({velocity.x, velocity.y});
    // Setting zero does not wake a sleeping body.
    if (velocity.SqrMagnitude() > 0) {
        body->SetAwake(true);
    }
}

float Rigidbody::AngularVelocity() const {
    return body ? body->GetAngularVelocity() * Rad2Deg : pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
    if (!body) {
        pendingAngularVelocity = degreesPerSecond;
        return;
    }
    body->SetAngularVelocity(degreesPerSecond * Deg2Rad);
    if (degreesPerSecond != 0) {
        body->SetAwake(true);
    }
}

void Rigidbody::AddForce(Vec2 force) {
    if (!body) {
        // Forces add up where velocities overwrite: (1, 0) then (2, 0) leaves (3, 0).
        pendingForce += force;
        return;
    }
    body->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody::SetKinematic(bool value) {
    // False makes the body Dynamic even if it was Static before.
    bodyType = value ? BodyType::Kinematic : BodyType::Dynamic;
    if (world) {
        world->ApplyBodySettings(*this);
    }
}

void Rigidbody::MovePosition(Vec2 position) {
    if (!body) {
        GetTransform().SetPosition(position);
        return;
    }
    // Only recorded here, so a later call replaces an earlier one and Position() does not change
    // yet.
    moveTarget = position;
}

Vec2 Rigidbody::Position() const {
    if (!body) {
        return GetTransform().Position().XY();
    }
    b2Vec2 p = body->GetPosition();
    return {p.x, p.y};
}

bool Rigidbody::IsAwake() const {
    return body && body->IsAwake();
}

void Rigidbody::Sleep() {
    if (body) {
        // Box2D also clears the body's velocities and accumulated forces when it is put to sleep.
        body->SetAwake(false);
    }
}

void Rigidbody::WakeUp() {
    if (body) {
        body->SetAwake(true);
    }
}

} // namespace engine
