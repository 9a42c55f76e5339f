#pragma once

#include "engine/core/SceneSystem.hpp"

#include <vector>

namespace engine {

class Animator;
class Scene;

// Steps a scene's enabled animators after the frame's updates, so parameters set in any component's
// frame step take effect in the same frame.
class AnimatorSystem : public SceneSystem {
public:
    explicit AnimatorSystem(Scene& owner) : scene(&owner) {}

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void LateUpdate() override;

private:
    Scene* scene;
    std::vector<Animator*> animators;
};

} // namespace engine
