#pragma once

#include "GroundEnemyKit.hpp"

#include "game/enemies/BallMonsterController.hpp"
#include "game/enemies/BatMonsterController.hpp"
#include "game/enemies/BeeHomeControl.hpp"
#include "game/enemies/BeeMonsterControl.hpp"

#include <cstddef>

// The enemy kit's level with the flyers and the beehive, each a copy of the game's own template.
class FlyerKit : public GroundEnemyKit {
public:
    using GroundEnemyKit::GroundEnemyKit;

    // A bat at `at` flying in the box [minX, maxX] × [minY, maxY] by (vX, vY) per frame.
    game::BatMonsterController& AddBat(engine::Vec2 at, float minX, float maxX, float minY, float maxY,
                                       float vX, float vY) {
        auto* b = Place("Bat", at).GetComponent<game::BatMonsterController>();
        b->minX = minX;
        b->maxX = maxX;
        b->minY = minY;
        b->maxY = maxY;
        b->vX = vX;
        b->vY = vY;
        return *b;
    }
    game::BeeMonsterControl& AddBee(engine::Vec2 at) {
        return *Place("Bee", at).GetComponent<game::BeeMonsterControl>();
    }
    game::BeeHomeControl& AddHive(engine::Vec2 at) {
        return *Place("BeeHome", at).GetComponent<game::BeeHomeControl>();
    }
    game::BallMonsterController& AddBall(engine::Vec2 at, float minY, float maxY, float speed) {
        auto* b = Place("Ball", at).GetComponent<game::BallMonsterController>();
        b->minY = minY;
        b->maxY = maxY;
        b->speed = speed;
        return *b;
    }

    // Living bees in the scene (released copies included).
    std::size_t Bees() const {
        std::size_t n = 0;
        for (const auto& o : scene->Objects()) {
            if (!o->Removed() && o->GetComponent<game::BeeMonsterControl>() != nullptr) {
                ++n;
            }
        }
        return n;
    }
};
