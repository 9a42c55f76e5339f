#pragma once

#include "engine/core/Math.hpp"

#include <vector>

namespace engine {
class Scene;
}

namespace game {

// The solid ground of a boss arena as its colliders make it: the terrain's outline loops and the
// wall-tagged boxes. The level check asks it whether a place is inside the ground, whether it stands
// on some, and whether the open space around it is shut in on every side.
class ArenaShape {
public:
    explicit ArenaShape(const engine::Scene& scene);

    bool Empty() const { return loops.empty() && boxes.empty(); }
    bool Solid(engine::Vec2 p) const;
    // Whether a box of half size `half` centred on `centre` reaches into the ground.
    bool Overlaps(engine::Vec2 centre, engine::Vec2 half) const;
    // How far below `p` the ground begins, or a negative number when there is none within `reach`.
    float GroundBelow(engine::Vec2 p, float reach) const;
    // Whether the open space that holds `from` is closed: walking it never leads past the ground's
    // outer edge.
    bool Encloses(engine::Vec2 from) const;

private:
    struct Box {
        engine::Vec2 low, high;
    };

    std::vector<std::vector<engine::Vec2>> loops; // world space
    std::vector<Box> boxes;                       // world space
    engine::Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
};

} // namespace game
