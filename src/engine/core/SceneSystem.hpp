#pragma once

namespace engine {

class Scene;

// A per-scene service that takes part in the frame (the physics world is one).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // After every component's FixedUpdate, once per physics step.
    virtual void FixedStep() {}
    // After the frame's updates and sequences, before drawing.
    virtual void LateUpdate() {}
};

} // namespace engine
