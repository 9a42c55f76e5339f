#pragma once

#include "engine/core/Math.hpp"
#include "engine/core/SceneSystem.hpp"
#include "engine/physics/RaycastHit.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class ComponentRegistry;
class GameObject;
class HingeJoint;
class Rigidbody;
class Scene;

// The scene's 2D physics world (`scene.System<PhysicsWorld>()`), stepped once per physics step after
// every component's FixedUpdate. Contact begin/end events, trigger and solid, are gathered during the
// step and delivered after it to the enabled components of both colliders' objects (and of their
// rigid bodies' objects). The physics engine makes no contacts between two bodies of which neither is
// dynamic: a static or kinematic collider meets triggers and other static things only through a
// dynamic body (gravity scale 0 if it moves by position). Continuous collision stops fast bodies at
// thin shapes (chains, edges, thin boxes) that they would otherwise step over; a contact a step has
// already solved, such as a body wedged into solid statics, is left to the regular solver.
//
// Queries take a mask of layers (bit n for layer n) and see triggers unless told otherwise. They see
// the bodies where the last step (or SyncTransforms) left them; a collider added since then is seen
// with the fields it has now. A collider whose layer changes so that it now meets a collider it
// already overlaps makes no contact with that one until the two have come apart: only a new touch
// begins a contact. A ray that starts inside a collider hits it at distance 0.
class PhysicsWorld : public SceneSystem {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

    explicit PhysicsWorld(Scene& scene);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    // Rigidbody and every collider, by name, for scene data and copies.
    static void RegisterComponents(ComponentRegistry& registry);

    void FixedStep() override;
    // Moves bodies to their objects and applies layer, trigger and shape changes, as a step does first.
    void SyncTransforms();

    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);

    // Which layers meet (0–31); all pairs do by default.
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    GameObject* OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask = AllLayers,
                              bool includeTriggers = true);
    std::vector<Collider*> OverlapCircleAll(Vec2 center, float radius, std::uint32_t layerMask = AllLayers,
                                            bool includeTriggers = true);
    GameObject* OverlapPoint(Vec2 point, std::uint32_t layerMask = AllLayers, bool includeTriggers = true);
    RaycastHit Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask = AllLayers,
                       bool includeTriggers = true);
    // Whether the collider currently touches any collider on these layers.
    bool IsTouchingLayers(const Collider& collider, std::uint32_t layerMask = AllLayers,
                          bool includeTriggers = true) const;

    // The scene's bodies (the world's own anchor for hinges is not one of them).
    int BodyCount() const;
    // What a step costs grows with these: bodies the solver moves, and pairs of shapes touching.
    int DynamicBodyCount() const;
    int TouchingContactCount() const;

private:
    friend class Rigidbody;
    friend class Collider;
    friend class HingeJoint;
    struct Impl;

    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ForgetCollider(Collider& collider);
    void ApplyBodySettings(Rigidbody& body);
    void AddHinge(HingeJoint& hinge);
    void RemoveHinge(HingeJoint& hinge);
    // Takes the hinge's joint out of the world; the next step makes it again.
    void DropJoint(HingeJoint& hinge);

    std::unique_ptr<Impl> impl;
};

} // namespace engine
