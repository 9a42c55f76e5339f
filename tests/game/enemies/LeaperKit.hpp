#pragma once

#include "GroundEnemyKit.hpp"

#include "game/enemies/BananaControl.hpp"
#include "game/enemies/ChickenMonsterController.hpp"
#include "game/enemies/FlowerEnemy.hpp"
#include "game/enemies/FrogMonsterController.hpp"
#include "game/enemies/MonkeyMonsterControl.hpp"

#include <string>

// The enemy kit's level with the jumping, shooting and biting enemies, copies of the game's own
// templates: the frog and the flower by their feet, the chicken and the monkey by their middle.
class LeaperKit : public GroundEnemyKit {
public:
    using GroundEnemyKit::GroundEnemyKit;

    static constexpr float MiddleHeight = 0.5f; // the chicken's and the monkey's point above the floor

    game::FrogMonsterController& AddFrog(float x, float minX, float maxX) {
        auto* f = Place("Frog", {x, 0}).GetComponent<game::FrogMonsterController>();
        f->minX = minX;
        f->maxX = maxX;
        return *f;
    }
    game::ChickenMonsterController& AddChicken(engine::Vec2 at, float minX, float maxX) {
        auto* c = Place("Chicken", at).GetComponent<game::ChickenMonsterController>();
        c->minX = minX;
        c->maxX = maxX;
        return *c;
    }
    game::MonkeyMonsterControl& AddMonkey(engine::Vec2 at) {
        return *Place("Monkey", at).GetComponent<game::MonkeyMonsterControl>();
    }
    game::FlowerEnemy& AddFlower(float x) {
        return *Place("Flower", {x, 0}).GetComponent<game::FlowerEnemy>();
    }

    // A still box on the hero's layer, which rays looking for the hero meet as they would meet him.
    engine::GameObject& AddHeroStandIn(engine::Vec2 centre) {
        engine::GameObject& o = AddBox("Stand-in", "Untagged", centre, {0.84f, 0.84f}, true);
        o.SetLayer(HeroLayer);
        return o;
    }

    // Copies of a template still in the scene.
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& o : scene->Objects()) {
            n += !o->Removed() && o->Name() == name;
        }
        return n;
    }
    engine::GameObject* Find(const std::string& name) const {
        for (const auto& o : scene->Objects()) {
            if (!o->Removed() && o->Name() == name) {
                return o.get();
            }
        }
        return nullptr;
    }
};
