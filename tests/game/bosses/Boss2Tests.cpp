#include "BossKit.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/blocks/CoinItemController.hpp"
#include "game/bosses/Boss2.hpp"
#include "game/bosses/Boss2Control.hpp"
#include "game/enemies/BeeHomeControl.hpp"
#include "game/level/CameraFollow.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>

namespace {

// The enemy kit's level as boss level 2: the beetle from its template standing at (x, 0), the arena
// from its template with two boss-mode hives, dropping over [-10, 10] from y 8.
struct Boss2Kit : BossKit {
    game::Boss2* boss = nullptr;
    game::Boss2Control* arena = nullptr;
    engine::GameObject* hive1 = nullptr;
    engine::GameObject* hive2 = nullptr;

    explicit Boss2Kit(float bossX = 20) : BossKit(false, false) {
        engine->Store().SetInt(game::GameFacts::CurrentLevelKey, -2);
        boss = PlaceTemplate(*scene, "Boss2", {bossX, 0}).GetComponent<game::Boss2>();
        boss->coinBox = &PlaceTemplate(*scene, "CoinBox", {0, 2});
        boss->coinBox->SetActive(false);
        hive1 = &PlaceTemplate(*scene, "BossHive", {0, 30});
        hive2 = &PlaceTemplate(*scene, "BossHive", {2, 30});
        hive1->SetActive(false);
        hive2->SetActive(false);
        PlaceTemplate(*scene, "LevelCamera", {0, 5});
        arena = PlaceTemplate(*scene, "BossArena2", {0, 0}).GetComponent<game::Boss2Control>();
        arena->GetTransform().SetPosition(engine::Vec3{0, 0, 1.5f});
        arena->boss = &boss->Object();
        arena->beeHome1 = hive1;
        arena->beeHome2 = hive2;
        arena->minX = -10;
        arena->maxX = 10;
        arena->posY = 8;
        engine->RunFrame();
    }

    engine::Animator& BossAnimator() const { return *boss->Object().GetComponent<engine::Animator>(); }
    void Shoot() { AddBullet(boss->GetTransform().Position().XY() + engine::Vec2{0, 0.7f}); }
};

} // namespace

// No attack before 4 s; then the attack pose for 1.2 s, the camera shakes and both hives drop from
// posY at the arena's depth; the next attack follows 10 s later.
TEST(Boss2, AttacksFirstAtFourSecondsThenEveryTen) {
    Boss2Kit kit;
    auto* camera = kit.scene->FindObjectOfType<game::CameraFollow>();
    ASSERT_NE(camera, nullptr);
    const double start = kit.Now();
    ASSERT_TRUE(kit.RunUntil([&] { return kit.BossAnimator().GetBool("isAttack"); }, 5));
    EXPECT_NEAR(kit.Now() - start, 4, 0.03);
    EXPECT_GT(camera->shakeIntensity, 0);
    for (engine::GameObject* hive : {kit.hive1, kit.hive2}) {
        EXPECT_TRUE(hive->ActiveSelf());
        EXPECT_FLOAT_EQ(hive->GetTransform().Position().z, 1.5f);
        EXPECT_NEAR(hive->GetTransform().Position().y, 8, 0.1f);
    }
    kit.Frames(1);
    EXPECT_EQ(kit.BossAnimator().CurrentState(), "attack");
    const double attack = kit.Now();
    ASSERT_TRUE(kit.RunUntil([&] { return !kit.BossAnimator().GetBool("isAttack"); }, 2));
    EXPECT_NEAR(kit.Now() - attack, 1.2, 0.03);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.BossAnimator().GetBool("isAttack"); }, 11));
    EXPECT_NEAR(kit.Now() - attack, 10, 0.05);
}

// Every drop lands its hive at a random x within the arena's own bounds, both ends allowed, at posY.
TEST(Boss2, HivesDropWithinTheArenasBounds) {
    Boss2Kit kit;
    kit.arena->minX = 3;
    kit.arena->maxX = 4;
    float lowest = 1e9f;
    float highest = -1e9f;
    for (int attack = 0; attack < 200; ++attack) {
        kit.arena->time = 0;
        kit.Frames(1);
        for (engine::GameObject* hive : {kit.hive1, kit.hive2}) {
            const engine::Vec3 p = hive->GetTransform().Position();
            ASSERT_GE(p.x, 3);
            ASSERT_LE(p.x, 4);
            lowest = std::min(lowest, p.x);
            highest = std::max(highest, p.x);
        }
    }
    EXPECT_LT(lowest, 3.05f);
    EXPECT_GT(highest, 3.95f);
}

// The tenth shot kills it once: later shots start no second death or reward; 301 coins, every tenth
// flying to the HUD, "Boss2" written, the level won once, and the fallen boss stays in the scene. No
// attack follows the death.
TEST(Boss2, TheTenthHitKillsItOnceAndPaysThreeHundredAndOneCoins) {
    Boss2Kit kit;
    for (int hit = 1; hit <= 9; ++hit) {
        kit.Shoot();
        ASSERT_TRUE(kit.RunUntil([&] { return kit.boss->blood == 10 - hit; }, 0.3)) << "hit " << hit;
    }
    EXPECT_FALSE(kit.boss->IsDie());
    kit.Shoot();
    ASSERT_TRUE(kit.RunUntil([&] { return kit.boss->IsDie(); }, 0.3));
    EXPECT_TRUE(kit.BossAnimator().GetBool("isDie"));
    EXPECT_EQ(kit.hero->Object().Layer(), 10);
    EXPECT_EQ(kit.Kills(), 1);
    kit.Shoot();
    EXPECT_EQ(kit.FlyingCoinsUntilVictory(8), 31u) << "the victory menu and its flying coins";
    EXPECT_EQ(kit.data->Coin(), 301);
    EXPECT_EQ(kit.engine->Store().GetInt("Boss2", 0), 1);
    EXPECT_EQ(kit.Kills(), 1);
    EXPECT_FALSE(kit.boss->coinBox->ActiveSelf());
    EXPECT_FALSE(kit.Gone(&kit.boss->Object()));

    kit.arena->time = 0;
    kit.Seconds(2);
    EXPECT_EQ(kit.data->Coin(), 301);
    EXPECT_FALSE(kit.hive1->ActiveSelf()) << "no attack after the death";
}

// Alive it hurts the hero it touches; once dead nothing hurts him through the victory, the bees of
// the last attack included, so a won fight cannot end in game over.
TEST(Boss2, HurtsWhileAliveAndOnceDeadNothingHurtsTheHero) {
    Boss2Kit kit(-17.5f);
    kit.Press(engine::Control::KeyRight);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 3));
    kit.Release(engine::Control::KeyRight);
    EXPECT_EQ(kit.control->Blood(), 2);

    Boss2Kit last;
    last.control->blood = 1;
    last.boss->blood = 1;
    last.arena->time = 0;
    last.Frames(1);
    last.Shoot();
    ASSERT_TRUE(last.RunUntil([&] { return last.boss->IsDie(); }, 0.3));
    game::BeeHomeControl* hive = last.hive1->GetComponent<game::BeeHomeControl>();
    last.hive1->GetTransform().SetPosition(last.HeroPosition() + engine::Vec3{0, 1, 0});
    hive->BeeBorn(); // a bee right on him
    last.hero->Bleed(1);
    EXPECT_TRUE(last.RunUntil([&] { return last.control->winGameMenu->ActiveSelf(); }, 8));
    EXPECT_EQ(last.control->Blood(), 1);
    EXPECT_FALSE(last.control->isGameOver);
}

// Its clips are its motion: the idle bobs it about where it was placed, the attack rears it up, and
// the dying clip keys no position, so it falls.
TEST(Boss2, MovesAsItsClipsSay) {
    Boss2Kit kit(5);
    const float x = kit.boss->GetTransform().Position().x;
    float highest = 0;
    kit.RunUntil([&] {
        highest = std::max(highest, kit.boss->GetTransform().Position().y);
        return kit.BossAnimator().GetBool("isAttack");
    });
    EXPECT_GT(highest, 0.08f);
    EXPECT_LT(highest, 0.2f);
    EXPECT_NEAR(kit.boss->GetTransform().Position().x, x, 1e-4f);
    kit.Seconds(0.4);
    EXPECT_GT(kit.boss->GetTransform().Position().y, 0.7f) << "reared up";
    auto* claw = kit.boss->Object().FindChild("Claw Front");
    ASSERT_NE(claw, nullptr);
    EXPECT_GT(claw->GetTransform().LocalRotation().z, 0.3f);

    kit.boss->blood = 1;
    kit.Shoot();
    ASSERT_TRUE(kit.RunUntil([&] { return kit.boss->IsDie(); }, 0.3));
    kit.Seconds(0.8);
    EXPECT_EQ(kit.BossAnimator().CurrentState(), "dying");
    EXPECT_LT(kit.boss->GetTransform().LocalScale().y, 0.8f);
}

struct DropRangeCase {
    const char* name;
    float minX, maxX, posY;
    const char* field; // the problem's field, or "" for none
};
void PrintTo(const DropRangeCase& c, std::ostream* os) {
    *os << c.name;
}

class Boss2DropRange : public ::testing::TestWithParam<DropRangeCase> {};

// The kit's terrain runs from x -30 to 30 at y 0: drops beside it or below it are refused.
TEST_P(Boss2DropRange, OutsideTheMapIsRefused) {
    const DropRangeCase c = GetParam();
    Boss2Kit kit;
    kit.arena->minX = c.minX;
    kit.arena->maxX = c.maxX;
    kit.arena->posY = c.posY;
    std::vector<std::string> problems;
    engine::PlacementCheck check("LevelBoss2.tmj", problems);
    kit.arena->CheckPlacement(check);
    if (*c.field == '\0') {
        EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(std::string("'") + c.field + "'"), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find("outside the map"), std::string::npos) << problems[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, Boss2DropRange,
                         ::testing::Values(DropRangeCase{"inside", -30, 30, 8, ""},
                                           DropRangeCase{"leftOfTheMap", -31, 5, 8, "minX"},
                                           DropRangeCase{"rightOfTheMap", 0, 30.5f, 8, "maxX"},
                                           DropRangeCase{"belowTheGround", 0, 5, -1, "posY"}),
                         [](const ::testing::TestParamInfo<DropRangeCase>& i) {
                             return std::string(i.param.name);
                         });

// The arena's supply hands out packs that stay where they appear, on a ledge above the floor.
TEST(Boss2, TheArenasSupplyPacksStayWhereTheyAppear) {
    BossKit kit(false, false);
    auto& ammo = kit.AddAmmo({{5, 5.4f}});
    ammo.bullet = engine::TemplateRef{"StillBulletPack"};
    kit.Frames(1);
    engine::GameObject* pack = nullptr;
    ASSERT_TRUE(kit.RunUntil(
        [&] {
            auto packs = kit.Named("StillBulletPack(Clone)");
            pack = packs.empty() ? nullptr : packs.front();
            return pack != nullptr;
        },
        6));
    kit.Seconds(2);
    EXPECT_FLOAT_EQ(pack->GetTransform().Position().y, 5.4f);
}
