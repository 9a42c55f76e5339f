#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

class b2RevoluteJoint;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Pins its object's rigid body to a point about which it may only turn: to the rigid body of
// `connectedBody`, or to the world when that is unset. The joint is made at the first physics step
// at which both bodies are in the world, from where they stand then, and made again whenever one of
// them comes back into the world. Angles count counter-clockwise from the placed orientation.
class HingeJoint : public Component {
public:
    FERNHOP_COMPONENT(HingeJoint)

    GameObject* connectedBody = nullptr; // an object with a rigid body; null: the world
    Vec2 anchor;                         // the pivot, in this object's local space
    bool useLimits = false;
    float lowerAngle = 0; // degrees
    float upperAngle = 0; // degrees
    bool useMotor = false;
    float motorSpeed = 0;     // degrees per second
    float maxMotorTorque = 0; // the most torque the motor may spend

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

    // Puts the pivot at a world point (as the object stands now); a joint already made is made anew.
    void SetWorldAnchor(Vec2 point);
    // The pivot in the world, where the joint holds it, or where it would be made.
    Vec2 WorldAnchor() const;

    bool Jointed() const { return joint != nullptr; }
    // The turn from the placed orientation, in degrees, and its rate; 0 while not jointed.
    float JointAngle() const;
    float JointSpeed() const;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world = nullptr;
    b2RevoluteJoint* joint = nullptr;
};

} // namespace engine
