#pragma once

#include "engine/core/Component.hpp"
#include "engine/physics/Pose2.hpp"
#include "engine/physics/ShapeSink.hpp"

#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// The base of every collider. A collider joins the body of the nearest Rigidbody on its object or
// an ancestor, at its pose relative to that body; with none, it stands on a static body of its own
// that follows its object. Sizes follow the object's lossy scale (absolute). Colliders of inactive
// objects and disabled colliders are out of the world: their contacts end.
class Collider : public Component {
public:
    bool isTrigger = false;
    float friction = 0.4f;
    float bounciness = 0; // restitution
    float density = 1;    // spreads the body's mass among its colliders
    // False keeps the shapes at their own size whatever the object's scale (mirroring still counts),
    // so a picture can squash while what stands on it keeps its contact.
    bool followScale = true;

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool IsTrigger() const { return isTrigger; }
    // Takes effect before the next step: the current contacts end in their old kind and begin again
    // in the new kind on that step.
    void SetTrigger(bool value) { isTrigger = value; }
    // The Rigidbody whose body carries this collider, or null for a static collider.
    Rigidbody* AttachedRigidbody() const { return attachedTo; }
    bool InWorld() const { return world != nullptr; }

    // The shapes, in the object's local space before scaling.
    virtual void BuildShapes(ShapeSink& sink) const = 0;

protected:
    // The subclass's shape values; a change of any of them rebuilds the collider.
    virtual void ShapeValues(std::vector<float>& out) const = 0;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world = nullptr;
    Rigidbody* attachedTo = nullptr;
    b2Body* ownBody = nullptr;
    std::vector<b2Fixture*> fixtures;
    std::vector<float> builtValues;
    Pose2 builtPose;
    std::uint64_t syncedVersion = 0;
    int builtLayer = 0;
    bool builtTrigger = false;
    bool quietRebuild = false; // contacts that end now may begin again on the next step
};

} // namespace engine
