/*
 * Advances a scene's active, enabled animators by the frame's delta time and hands any whose
 * object has changed scene to that scene's own system.
 */
#include "engine/render/AnimatorSystem.hpp"

#include "engine/core/Scene.hpp"
#include "engine/render/Animator.hpp"

#include <algorithm>

namespace engine {

void AnimatorSystem::Add(Animator& animator) {
    if (std::find(animators.begin(), animators.end(), &animator) == animators.end()) {
        animators.push_back(&animator);
    }
}

void AnimatorSystem::Remove(Animator& animator) {
    std::erase(animators, &animator);
}

void AnimatorSystem::LateUpdate() {
    const float delta = static_cast<float>(scene->Context().time.deltaTime);
    std::vector<Animator*> movedAway;
    for (Animator* a : animators) {
        if (&a->GetScene() != scene) {
            movedAway.push_back(a); // its object was moved to the kept-objects scene
        } else if (a->IsActiveAndEnabled()) {
            a->Advance(delta);
        }
    }
    // Moves wait until the loop above has ended, because Remove erases from the list it walks and
    // would invalidate its iterators.
    for (Animator* a : movedAway) {
        Remove(*a);
        a->GetScene().System<AnimatorSystem>().Add(*a);
    }
}

} // namespace engine
