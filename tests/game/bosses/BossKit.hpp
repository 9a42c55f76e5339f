#pragma once

#include "game/enemies/EnemyKit.hpp"

#include "game/bosses/Boss1.hpp"
#include "game/bosses/BossLevelManager.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "game/blocks/CoinItemController.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The enemy kit's level (floor y = 0 from x = -30 to 30, the level rig, the hero at x = -20) with a
// boss arena's pieces from the game's own templates: Boss1 placed at a start with its points, and
// the ammunition supply.
class BossKit : public EnemyKit {
public:
    // `bossLevel` starts the level as boss level 1 ("CurrentLevel" -1), as the map does.
    explicit BossKit(bool firstFrame = false, bool bossLevel = true) : EnemyKit(false) {
        if (bossLevel) {
            engine->Store().SetInt(game::GameFacts::CurrentLevelKey, -1);
        }
        if (firstFrame) {
            engine->RunFrame();
        }
    }

    engine::GameObject& Point(const std::string& name, engine::Vec2 at) {
        engine::GameObject& o = scene->CreateObject(name);
        o.GetTransform().SetPosition(at);
        return o;
    }
    std::vector<engine::GameObject*> Points(const std::vector<engine::Vec2>& at) {
        std::vector<engine::GameObject*> out;
        for (engine::Vec2 p : at) {
            out.push_back(&Point("Point " + std::to_string(out.size()), p));
        }
        return out;
    }

    // Boss 1 from its template at `start`, entering along `entrance` and shuttling between `ends`.
    game::Boss1& AddBoss(engine::Vec2 start, const std::vector<engine::Vec2>& entrance,
                         const std::vector<engine::Vec2>& ends) {
        auto* boss = PlaceTemplate(*scene, "Boss1", start).GetComponent<game::Boss1>();
        boss->listPoint = Points(entrance);
        boss->listPoint2 = Points(ends);
        boss->coinBox = &PlaceTemplate(*scene, "CoinBox", {0, 2});
        boss->coinBox->SetActive(false);
        return *boss;
    }

    game::BossLevelManager& AddAmmo(const std::vector<engine::Vec2>& at) {
        auto* ammo = PlaceTemplate(*scene, "BossAmmo", {0, 0}).GetComponent<game::BossLevelManager>();
        ammo->listPoint = Points(at);
        return *ammo;
    }

    // Objects in the scene, not removed, named `name`.
    std::vector<engine::GameObject*> Named(const std::string& name) const {
        std::vector<engine::GameObject*> out;
        for (const auto& o : scene->Objects()) {
            if (!o->Removed() && o->Name() == name) {
                out.push_back(o.get());
            }
        }
        return out;
    }
    // Runs the victory sequence until the victory menu shows, within `seconds`: how many coins flew to
    // the HUD on the way (each marked collected, drawn in front on the "Control" layer at order 5);
    // nothing when the menu never showed.
    std::optional<std::size_t> FlyingCoinsUntilVictory(double seconds) {
        std::set<std::uint64_t> flying;
        bool won = RunUntil(
            [&] {
                for (auto* coin : Named("Coin(Clone)")) {
                    if (flying.insert(coin->Id()).second) {
                        EXPECT_TRUE(coin->GetComponent<game::CoinItemController>()->IsCollected());
                        EXPECT_EQ(coin->GetComponent<engine::SpriteRenderer>()->sortingLayer, "Control");
                        EXPECT_EQ(coin->GetComponent<engine::SpriteRenderer>()->orderInLayer, 5);
                    }
                }
                return control->winGameMenu->ActiveSelf();
            },
            seconds);
        return won ? std::optional<std::size_t>(flying.size()) : std::nullopt;
    }
    // Hits the boss with one of the hero's shots at its position.
    void Shoot(const game::Boss1& boss) { AddBullet(boss.GetTransform().Position().XY()); }
};
