#pragma once

#include "engine/core/Math.hpp"

#include <array>

namespace engine {
class Component;
class GameObject;
struct TemplateRef;
} // namespace engine

namespace game {

// What bricks and question blocks share: the fragments that wait at the block's place, their burst
// at the break, and the narrowing of a linked mushroom's walking range.
class BlockBreak {
public:
    using Fragments = std::array<engine::GameObject*, 4>;
    using Pushes = std::array<engine::Vec2, 4>;

    // Copies the four fragment templates under the scene object "ChildQuestions" (returned through
    // `holder`) and places them at the block's position.
    static Fragments SetUpFragments(engine::Component& block, const engine::TemplateRef& f1,
                                    const engine::TemplateRef& f2, const engine::TemplateRef& f3,
                                    const engine::TemplateRef& f4, engine::GameObject*& holder);
    // Lifts the block's contact object by one unit and makes its box collider a trigger.
    static void LiftAsTrigger(engine::Component& block);
    // Sends each fragment flying with gravity scale 2 and one push; removes the visible body at once,
    // the fragments after 1 s and the block's contact object after 0.3 s.
    static void Burst(engine::Component& block, const Fragments& fragments, const Pushes& pushes,
                      engine::GameObject* body);
    // Narrows [minX, maxX] of a mushroom at x `m` so that it turns half a unit short of a block at `b`.
    static void NarrowBounds(float b, float m, float& minX, float& maxX);
    // As NarrowBounds, on the mushroom of `monster` (nothing when it is empty or carries none).
    static void KillMushroom(float b, engine::GameObject* monster);
};

} // namespace game
