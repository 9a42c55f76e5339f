#pragma once

#include "engine/core/Math.hpp"
#include "game/rules/GameFacts.hpp"

#include <cstdint>
#include <string_view>

namespace engine {
class GameObject;
class LineRenderer;
} // namespace engine

namespace game {

// The rope a hanging object draws from its anchor down to itself: a child object named and tagged
// "Line" with a two-point line renderer in world space, on the "Ground" sorting layer. Platforms, the
// axe and the spider each keep one; a line that has been removed is built again on the next update.
class RopeLine {
public:
    // Builds a fresh line under `owner` in colour `mat` and remembers it; every active "Line" object
    // in the scene (this one and other owners') is put on `sortingLayer` at order 0: the platforms'
    // and the axe's "Ground", the spider's "Control".
    engine::LineRenderer* createLine(engine::GameObject& owner, engine::Color mat,
                                     std::string_view sortingLayer = GameFacts::GroundSortingLayer);

    // The remembered line while it still exists under `owner`, else null.
    engine::LineRenderer* Line(const engine::GameObject& owner) const;

    // Makes sure `owner` has its line, then spans it from `posLine` (when set) to just above `owner`.
    void Follow(engine::GameObject& owner, engine::Color mat, const engine::GameObject* posLine,
                std::string_view sortingLayer = GameFacts::GroundSortingLayer);
    // Spans an existing line from `posLine` (when set) to just above `owner`.
    static void Span(engine::LineRenderer& line, const engine::GameObject& owner,
                     const engine::GameObject* posLine);
    // Removes the line, if it is still there; the next Follow builds a new one.
    void Remove(engine::GameObject& owner);

private:
    engine::GameObject* lineObject = nullptr; // compared, never followed, before the id matches
    std::uint64_t lineId = 0;
    engine::LineRenderer* lineRenderer = nullptr;
};

} // namespace game
