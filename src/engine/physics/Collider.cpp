/*
 * Exposes the shared settings to a field visitor and enters, removes or forgets the collider in
 * the scene's PhysicsWorld as it is enabled, disabled or destroyed.
 */
#include "engine/physics/Collider.hpp"

#include "engine/core/Scene.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

void Collider::Fields(FieldVisitor& visitor) {
    visitor.Field("isTrigger", isTrigger);
    visitor.Field("friction", friction);
    visitor.Field("bounciness", bounciness);
    visitor.Field("density", density);
    visitor.Field("followScale", followScale);
}

void Collider::OnEnable() {
    GetScene().System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (world) {
        world->RemoveCollider(*this);
    }
}

void Collider::OnDestroy() {
    if (world) {
        world->ForgetCollider(*this);
    } else if (PhysicsWorld* w = GetScene().FindSystem<PhysicsWorld>()) {
        // A collider disabled earlier has no world left, yet queued events may still name it and
        // must be flushed.
        w->ForgetCollider(*this);
    }
}

} // namespace engine
