/*
 * Hands a hinge to the scene's PhysicsWorld, which makes and destroys the joint, and reads the
 * pivot, angle and speed back from that joint while there is one.
 */
#include "engine/physics/HingeJoint.hpp"

#include "engine/core/Scene.hpp"
#include "engine/physics/PhysicsWorld.hpp"

#include <box2d/box2d.h>

namespace engine {

void HingeJoint::Fields(FieldVisitor& visitor) {
    visitor.Field("connectedBody", connectedBody);
    visitor.Field("anchor", anchor);
    visitor.Field("useLimits", useLimits);
    visitor.Field("lowerAngle", lowerAngle);
    visitor.Field("upperAngle", upperAngle);
    visitor.Field("useMotor", useMotor);
    visitor.Field("motorSpeed", motorSpeed);
    visitor.Field("maxMotorTorque", maxMotorTorque);
}

void HingeJoint::OnEnable() {
    GetScene().System<PhysicsWorld>().AddHinge(*this);
}

void HingeJoint::OnDisable() {
    if (world) {
        world->RemoveHinge(*this);
    }
}

void HingeJoint::SetWorldAnchor(Vec2 point) {
    // The object's own z puts the point in the plane the object lies in before it is taken into
    // local space.
    anchor = GetTransform().InverseTransformPoint(Vec3{point, GetTransform().Position().z}).XY();
    if (world && joint) {
        // The hinge stays listed, so the next sync finds no joint and makes one at the new anchor.
        world->DropJoint(*this);
    }
}

Vec2 HingeJoint::WorldAnchor() const {
    if (joint) {
        b2Vec2 p = joint->GetAnchorB();
        return {p.x, p.y};
    }
    return GetTransform().TransformPoint(Vec3{anchor, 0}).XY();
}

float HingeJoint::JointAngle() const {
    return joint ? joint->GetJointAngle() * Rad2Deg : 0.0f;
}

float HingeJoint::JointSpeed() const {
    return joint ? joint->GetJointSpeed() * Rad2Deg : 0.0f;
}

} // namespace engine
