#include "game/level/LevelEndCheck.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/level/TerrainProbe.hpp"
#include "game/rules/EnemyReach.hpp"

#include <cmath>
#include <sstream>

namespace game {

namespace {

// World units above the map's top the hero can reach: a jump from a cling at the top of the
// highest wall (3.3) and a double jump (2.9), or a spring pad's throw and a double jump (about 7).
constexpr float ReachAboveMapTop = 10;
constexpr float Tolerance = 0.05f; // world units of rounding in placed heights

} // namespace

void LevelEndCheck::Check(const engine::GameObject& post, engine::PlacementCheck& check) {
    const engine::Scene& scene = post.GetScene();
    const auto map = scene.MapSize();
    if (!map) {
        return; // a scene written by hand has no map edges to hold the hero in
    }
    const auto* trigger = post.GetComponent<engine::BoxCollider>();
    if (!trigger || !trigger->IsTrigger()) {
        check.Problem(post, "", "has no trigger box, so no hero can touch the level end");
        return;
    }
    const EnemyReach::Box zone = EnemyReach::BodyBox(post);
    const TerrainProbe terrain(scene);
    const int width = static_cast<int>(map->x);
    const int height = static_cast<int>(map->y);
    const float x = post.GetTransform().Position().x;
    const int column = static_cast<int>(std::floor(x));
    const auto cell = [&](int c, int row) { return terrain.Solid({c + 0.5f, row + 0.5f}); };

    const float needed = map->y + ReachAboveMapTop;
    if (zone.max.y + Tolerance < needed) {
        std::ostringstream text;
        text << "the level end can be jumped over: its trigger reaches y " << zone.max.y
             << ", and a hero can get to y " << needed << " (the map's top, " << map->y << ", plus "
             << ReachAboveMapTop << "); use the Target template's trigger column";
        check.Problem(post, "", text.str());
    }
    for (int row = 0; row < height && row + 1 <= zone.min.y + Tolerance; ++row) {
        if (column >= 0 && column < width && !cell(column, row)) {
            std::ostringstream text;
            text << "a hero can pass beneath the level end: the terrain at x " << column << ", y " << row
                 << " is open, below the trigger's foot at y " << zone.min.y
                 << "; stand the post on ground that is solid down to the map's bottom";
            check.Problem(post, "", text.str());
            break;
        }
    }

    // The wall column that is solid highest from the post's foot up, and where it opens.
    const int foot = std::max(0, static_cast<int>(std::floor(zone.min.y + Tolerance)));
    int bestColumn = -1;
    int bestOpenRow = -1;
    for (int c = std::max(0, column + 1); c < width; ++c) {
        int row = foot;
        while (row < height && cell(c, row)) {
            ++row;
        }
        if (row > bestOpenRow) {
            bestOpenRow = row;
            bestColumn = c;
        }
        if (row >= height) {
            return; // closed
        }
    }
    std::ostringstream text;
    text << "the map's right end is open: no column of tiles right of the level end (x " << column + 1
         << " to " << width - 1 << ") is solid from the post's foot (y " << foot
         << ") up to the map's top row (y " << height - 1
         << "), so a hero who passes the post can run or fall off the end";
    if (bestColumn >= 0) {
        // Tiled counts rows from the top: name the tiles to fill as the map editor shows them.
        text << "; the highest wall there, at x " << bestColumn << ", is open from y " << bestOpenRow
             << ": fill its Tiled rows 0 to " << height - 1 - bestOpenRow;
    }
    check.Problem(post, "", text.str());
}

} // namespace game
