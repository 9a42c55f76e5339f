#pragma once

#include "engine/core/Math.hpp"

#include <vector>

namespace engine {
class GameObject;
} // namespace engine

namespace game {

// The ground an enemy covers as it moves, stated as world boxes: a walker's strip between its
// turning points, a path enemy's box round each leg of its path. Every enemy kind states it this one
// way, so the level check keeps checkpoints clear of all of them.
class EnemyReach {
public:
    struct Box {
        engine::Vec2 min;
        engine::Vec2 max;

        bool Overlaps(const Box& other) const {
            return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
        }
    };

    virtual ~EnemyReach() = default;

    // Where the enemy's body can be, judged from its placed fields (the scene need not have started).
    virtual std::vector<Box> Reach() const = 0;

    // The world box of `object`'s circle or box collider where it stands; a point without one.
    static Box BodyBox(const engine::GameObject& object);
    // The strip a body (`body`, standing at world x `x`) sweeps walking between world x `low` and
    // `high`, in either order.
    static Box WalkStrip(const Box& body, float x, float low, float high);
};

} // namespace game
