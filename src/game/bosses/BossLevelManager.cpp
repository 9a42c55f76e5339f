#include "game/bosses/BossLevelManager.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "game/bosses/ArenaShape.hpp"
#include "game/player/PlayerController.hpp"

#include <cstdio>

namespace game {

namespace {
constexpr float RespawnTime = 5; // s between two packs
constexpr double PackLife = 4;   // s a pack stands before it is removed
constexpr float PackHalf = 0.35f; // world units, half the side of a pack's box
constexpr float PackReach = 1;    // world units a pack may stand above the ground and still be on it

std::string Where(engine::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}
} // namespace

void BossLevelManager::Fields(engine::FieldVisitor& v) {
    v.Field("bullet", bullet);
    v.Field("listPoint", listPoint);
}

void BossLevelManager::CheckPlacement(engine::PlacementCheck& check) const {
    if (listPoint.empty()) {
        check.Problem(Object(), "listPoint", "holds no point, so no bullet pack ever appears");
    }
    // The arena must shut the fight in: packs stand on open floor inside it, and the hero starts there.
    const ArenaShape shape(GetScene());
    for (std::size_t i = 0; i < listPoint.size(); ++i) {
        const std::string name = "point " + std::to_string(i);
        if (listPoint[i] == nullptr) {
            check.Problem(Object(), "listPoint", name + " is not set");
            continue;
        }
        const engine::Vec2 p = listPoint[i]->GetTransform().Position().XY();
        if (shape.Overlaps(p, {PackHalf, PackHalf})) {
            check.Problem(Object(), "listPoint", name + " at " + Where(p) + " puts its packs inside solid ground");
        } else if (shape.GroundBelow(p, PackHalf + PackReach) < 0) {
            check.Problem(Object(), "listPoint", name + " at " + Where(p) + " stands on no floor");
        } else if (!shape.Encloses(p)) {
            check.Problem(Object(), "listPoint",
                          name + " at " + Where(p) + " is in an open arena: a closed box of walls, floor and ceiling must hold it");
        }
    }
    if (const auto* hero = GetScene().FindObjectOfType<PlayerController>(true)) {
        const engine::Vec2 start = hero->GetTransform().Position().XY();
        // The hero's feet sit on the floor: ask about the middle of his body.
        if (!shape.Encloses({start.x, start.y + PackHalf})) {
            check.Problem(Object(), "", "the hero starts at " + Where(start) +
                                            " outside a closed box of walls, floor and ceiling, so he can leave the arena");
        }
    }
    if (bullet.Empty()) {
        check.Problem(Object(), "bullet", "names no template for the bullet packs");
    }
}

void BossLevelManager::Update() {
    if (timeRespawn > 0) {
        timeRespawn -= static_cast<float>(GetTime().deltaTime);
        return;
    }
    // Restarted before the checks below, so an empty list or an unset point costs a full 5 s turn
    // instead of a new try every frame.
    timeRespawn = RespawnTime;
    if (listPoint.empty()) {
        return; // nowhere to put a pack
    }
    // The upper bound is exclusive: three points give index 0, 1 or 2.
    const int index = Context().random.Range(0, static_cast<int>(listPoint.size()));
    engine::GameObject* point = listPoint[static_cast<std::size_t>(index)];
    if (point == nullptr) {
        return;
    }
    if (engine::GameObject* pack = Instantiate(bullet, point->GetTransform().Position())) {
        Remove(*pack, PackLife);
    }
}

} // namespace game
