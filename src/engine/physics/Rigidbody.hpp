#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>
#include <optional>
#include <vector>

class b2Body;

namespace engine {

class Collider;
class PhysicsWorld;

// A body in the scene's physics world at its object's place. Setting the object's position (also by
// moving a parent) moves the body before the next step; after each step a moving body writes its
// position back, and its rotation unless the rotation is fixed. Velocities are in units per second,
// angular velocity in degrees per second. Disabling the component takes the body out of the world (as
// removing it would): its colliders join an ancestor's body or stand static until it is enabled again.
class Rigidbody final : public Component {
public:
    FERNHOP_COMPONENT(Rigidbody)

    enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };

    BodyType bodyType = BodyType::Dynamic;
    float mass = 1; // the body's mass, whatever its colliders' sizes and densities
    float gravityScale = 1;
    bool fixedRotation = false;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    bool bullet = false; // continuous collision against other moving bodies

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // A continuous force for the next step: the velocity changes by force × step ÷ mass.
    void AddForce(Vec2 force);

    bool IsKinematic() const { return bodyType == BodyType::Kinematic; }
    void SetKinematic(bool value);
    void SetGravityScale(float value) { gravityScale = value; }
    // Moves the body to `position` during the next step, meeting what lies on the way.
    void MovePosition(Vec2 position);
    // The body's position as the world last simulated it.
    Vec2 Position() const;

    bool IsAwake() const;
    void Sleep();
    void WakeUp();
    bool InWorld() const { return body != nullptr; }

private:
    friend class PhysicsWorld;

    PhysicsWorld* world = nullptr;
    b2Body* body = nullptr;
    std::vector<Collider*> attached;
    std::uint64_t syncedVersion = 0;
    Vec2 stepStartPosition;
    float stepStartAngle = 0;
    std::optional<Vec2> moveTarget;
    Vec2 velocityBeforeMove;
    // Kept while the body is out of the world, and given to it when it enters.
    Vec2 pendingVelocity;
    float pendingAngularVelocity = 0;
    Vec2 pendingForce;
};

} // namespace engine
