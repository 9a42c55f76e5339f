/*
 * Counts down frame by frame and, when the time is up, puts a bullet pack at a randomly drawn
 * point and schedules its removal in the same step, so no pack has to be remembered.
 */
#include "game/bosses/BossLevelManager.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"

namespace game {

namespace {
constexpr float RespawnTime = 5; // s between two packs
// Must stay below RespawnTime, or two packs would stand at once.
constexpr double PackLife = 4;   // s a pack stands before it is removed
} // namespace

void BossLevelManager::Fields(engine::FieldVisitor& v) {
    v.Field("bullet", bullet);
    v.Field("listPoint", listPoint);
}

void BossLevelManager::CheckPlacement(engine::PlacementCheck& check) const {
    if (listPoint.empty()) {
        check.Problem(Object(), "listPoint", "holds no point, so no bullet pack ever appears");
    }
    for (std::size_t i = 0; i < listPoint.size(); ++i) {
        if (listPoint[i] == nullptr) {
            check.Problem(Object(), "listPoint", "point " + std::to_string(i) + " is not set");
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
