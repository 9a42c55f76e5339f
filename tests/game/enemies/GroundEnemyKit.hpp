#pragma once

#include "EnemyKit.hpp"

#include "game/enemies/BuleMushroomMonster.hpp"
#include "game/enemies/MudMonsterController.hpp"
#include "game/enemies/RollEnemyControl.hpp"

#include <stdexcept>
#include <string>
#include <vector>

// The enemy kit's level with the ground enemies, each a copy of the game's own template placed at
// its origin: the blue mushroom and the mud walker by their feet, the roller by its centre, the
// crawler on its path. Its floor has no walls, so stops are copies of the visible "StopPost"
// template (the invisible "EnemyStop" has the same box, but belongs on a wall's face).
class GroundEnemyKit : public EnemyKit {
public:
    using EnemyKit::EnemyKit;

    engine::GameObject& Place(const std::string& templateName, engine::Vec2 at) {
        return PlaceTemplate(*scene, templateName, at);
    }

    game::BuleMushroomMonster& AddBlueMushroom(float x, float minX, float maxX, float y = 0) {
        auto* m = Place("BlueMushroom", {x, y}).GetComponent<game::BuleMushroomMonster>();
        m->minX = minX;
        m->maxX = maxX;
        return *m;
    }

    // A roller resting on the floor y = 0 (its centre half a unit up).
    game::RollEnemyControl& AddRoller(float x, float y = RollerCentre) {
        auto* r = Place("Roller", {x, y}).GetComponent<game::RollEnemyControl>();
        r->playerLayer = 1 << HeroLayer;
        return *r;
    }
    static constexpr float RollerCentre = 0.5f;

    game::MudMonsterController& AddMudWalker(float x, float minX, float maxX, float speed = 0) {
        auto* m = Place("MudMonster", {x, 0}).GetComponent<game::MudMonsterController>();
        m->minX = minX;
        m->maxX = maxX;
        m->speed = speed;
        return *m;
    }

    game::MudMonsterController& AddCrawler(engine::Vec2 at, float minX, float maxX, float minY, float maxY) {
        auto* m = Place("MudCrawler", at).GetComponent<game::MudMonsterController>();
        m->minX = minX;
        m->maxX = maxX;
        m->minY = minY;
        m->maxY = maxY;
        return *m;
    }

    // A stop whose face (towards the roller) is at world x `face`, standing on the floor.
    engine::GameObject& AddStop(float face, bool onTheLeft, const std::string& kind = "StopPost") {
        return Place(kind, {onTheLeft ? face - 0.25f : face + 0.25f, 0.5f});
    }

    // Hangs the hero weightless with his circle's centre at `centre`, where only rays and contacts
    // can find him.
    void HoldHero(engine::Vec2 centre) {
        heroBody->gravityScale = 0;
        PlaceHero({centre.x, centre.y - HeroRadius});
        scene->System<engine::PhysicsWorld>().SyncTransforms();
    }
};
