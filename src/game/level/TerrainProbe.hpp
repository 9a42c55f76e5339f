#pragma once

#include "engine/core/Math.hpp"

#include <vector>

namespace engine {
class Scene;
}

namespace game {

// What a level's tile terrain fills, read from the outlines of its "wall" objects where they are
// placed, without a physics world: the level check asks it about a scene nobody plays. Boxes tagged
// "wall" do not count: bricks break, and an enemy stop only turns enemies.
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
    std::vector<Loop> loops;
};

} // namespace game
