#pragma once

#include "engine/core/GameObject.hpp"
#include "engine/core/PlacementCheck.hpp"

#include <string_view>

namespace game {

// The level check's tests shared by the enemy kinds: what an enemy needs in its scene and on its
// own object, and ranges it can walk.
class EnemyPlacement {
public:
    // Every enemy finds the hero when it starts; a level without one leaves it blind and harmless.
    static void CheckHero(engine::PlacementCheck& check, const engine::GameObject& enemy);

    // The enemy's own component that it finds at start (its collider).
    template <class T>
    static void CheckHas(engine::PlacementCheck& check, const engine::GameObject& enemy,
                         std::string_view what) {
        if (enemy.GetComponent<T>() == nullptr) {
            check.Problem(enemy, "", std::string("has no ") + std::string(what) + " of its own");
        }
    }

    // An enemy that feels the hero through trigger contacts only needs its own box collider to be a
    // trigger; `what` names the enemy in the text.
    static void CheckTriggerBox(engine::PlacementCheck& check, const engine::GameObject& enemy,
                                std::string_view what);

    // Whether `wall`'s chain or box collider comes within `reach` of the world point `centre`, both
    // where they are placed.
    static bool Reaches(const engine::GameObject& wall, engine::Vec2 centre, float reach);

    // A range [low, high] whose ends meet or cross turns the walker on every frame step: it never
    // walks. `field` names the low end's field.
    static void CheckRange(engine::PlacementCheck& check, const engine::GameObject& enemy,
                           std::string_view field, float low, float high);
};

} // namespace game
