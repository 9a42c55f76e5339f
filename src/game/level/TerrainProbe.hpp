#pragma once

#include "engine/core/Math.hpp"

#include <vector>

namespace engine {
class Scene;
}

namespace game {

// What a level's terrain fills, read from the outlines and boxes of its "wall" objects where they
// are placed, without a physics world: the level check asks it about a scene nobody plays.
class TerrainProbe {
public:
    explicit TerrainProbe(const engine::Scene& scene);

    // Whether the world point lies inside solid terrain.
    bool Solid(engine::Vec2 point) const;

private:
    struct Loop {
        std::vector<engine::Vec2> points;
        bool hole = false;
    };
    struct Box {
        engine::Vec2 min;
        engine::Vec2 max;
    };

    std::vector<Loop> loops;
    std::vector<Box> boxes;
};

} // namespace game
