#include "game/enemies/EnemyPlacement.hpp"

#include "engine/core/Scene.hpp"
#include "game/player/PlayerController.hpp"

#include <string>

namespace game {

void EnemyPlacement::CheckHero(engine::PlacementCheck& check, const engine::GameObject& enemy) {
    if (enemy.GetScene().FindObjectOfType<PlayerController>(true) == nullptr) {
        check.Problem(enemy, "", "the scene has no hero (PlayerController) for this enemy to find");
    }
}

void EnemyPlacement::CheckRange(engine::PlacementCheck& check, const engine::GameObject& enemy,
                                std::string_view field, float low, float high) {
    if (!(low < high)) {
        check.Problem(enemy, field,
                      "the range " + std::to_string(low) + " to " + std::to_string(high) +
                          " is empty, so the enemy turns on every frame and never walks");
    }
}

} // namespace game
