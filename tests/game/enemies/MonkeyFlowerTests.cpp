#include "LeaperKit.hpp"

#include "engine/core/Random.hpp"
#include "game/rules/RotateControl.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>

namespace {

constexpr float Ledge = 3; // the monkey's point, above the kit's floor

} // namespace

TEST(LeaperTemplates, BuildWithoutProblemsAndTheirAnimatorsLoad) {
    LeaperKit kit;
    for (const char* name : {"Frog", "Chicken", "ChickenEgg", "Monkey", "Banana", "Flower"}) {
        SCOPED_TRACE(name);
        engine::GameObject& o = kit.Place(name, {0, 20});
        if (auto* animator = o.GetComponent<engine::Animator>()) {
            EXPECT_NE(animator->Controller(), nullptr);
            EXPECT_FALSE(animator->CurrentState().empty());
        }
    }
}

struct FacingCase {
    const char* name;
    float heroX; // the monkey and the flower stand at x = 0
    int monkeyDirection;
    bool monkeyTurned; // rotated half a turn to face right
    bool flowerTurned;
};
void PrintTo(const FacingCase& c, std::ostream* os) {
    *os << c.name;
}

class Facing : public ::testing::TestWithParam<FacingCase> {};

TEST_P(Facing, MonkeyAndFlowerFaceTheHero) {
    const FacingCase c = GetParam();
    LeaperKit kit;
    auto& monkey = kit.AddMonkey({0, Ledge});
    auto& flower = kit.AddFlower(0);
    kit.HoldHero({c.heroX, 8});
    kit.Frames(1);
    EXPECT_EQ(monkey.direction, c.monkeyDirection);
    EXPECT_NEAR(monkey.GetTransform().Rotation().y, c.monkeyTurned ? 1 : 0, 1e-6f);
    EXPECT_NEAR(flower.GetTransform().Rotation().y, c.flowerTurned ? 1 : 0, 1e-6f);
}

// The flower faces right with the hero level with it; the monkey treats him as on its left.
INSTANTIATE_TEST_SUITE_P(Sides, Facing,
                         ::testing::Values(FacingCase{"heroLeft", -3, 1, false, false},
                                           FacingCase{"heroRight", 3, -1, true, true},
                                           FacingCase{"heroLevel", 0, 1, false, true}),
                         [](const ::testing::TestParamInfo<FacingCase>& i) {
                             return std::string(i.param.name);
                         });

// Every 1.5 s a banana, thrown toward the hero with a force drawn from [100, 400): on the template's
// mass of 0.5 and a 0.02 s step, 4 to 16 units per second.
TEST(Monkey, ThrowsTowardTheHeroEveryOneAndAHalfSecondsWithARandomForce) {
    for (float heroX : {-25.0f, 25.0f}) {
        SCOPED_TRACE(heroX);
        LeaperKit kit;
        auto& monkey = kit.AddMonkey({0, 25});
        kit.HoldHero({heroX, 40});
        std::vector<double> thrownAt;
        float lowest = 1e9f;
        float highest = 0;
        engine::GameObject* watched = nullptr;
        bool measured = true;
        while (thrownAt.size() < 12 && kit.Now() < 30) {
            kit.Frames(1);
            const float vx = watched ? watched->GetComponent<engine::Rigidbody>()->Velocity().x : 0;
            // The force lands on the first physics step after the throw (not every frame has one).
            if (!measured && vx != 0) {
                EXPECT_GT(vx * heroX, 0) << "toward the hero";
                lowest = std::min(lowest, std::fabs(vx));
                highest = std::max(highest, std::fabs(vx));
                measured = true;
            }
            for (const auto& o : kit.scene->Objects()) {
                if (o->Name() == "Banana(Clone)" && !o->Removed() && o.get() != watched &&
                    o->GetTransform().Position().y > 24.9f && o->GetTransform().Position().x == 0) {
                    watched = o.get();
                    thrownAt.push_back(kit.Now());
                    measured = false;
                }
            }
        }
        ASSERT_EQ(thrownAt.size(), 12u);
        for (std::size_t i = 1; i < thrownAt.size(); ++i) {
            EXPECT_NEAR(thrownAt[i] - thrownAt[i - 1], 1.5, 0.02);
        }
        EXPECT_GE(lowest, 4 - 1e-3f);
        EXPECT_LT(highest, 16);
        EXPECT_GT(highest - lowest, 2) << "the force is drawn afresh for every throw";
        EXPECT_FALSE(monkey.isDie);
    }
}

TEST(Monkey, OnlyShotsKillItAndItThrowsOnWhileItFalls) {
    LeaperKit kit;
    auto& monkey = kit.AddMonkey({0, Ledge});
    kit.HoldHero({-10, 8});
    kit.Seconds(1); // its first banana is out; the next comes 1.5 s after it
    std::set<std::uint64_t> before;
    for (const auto& o : kit.scene->Objects()) {
        before.insert(o->Id());
    }
    kit.AddBullet({0, Ledge});
    ASSERT_TRUE(kit.RunUntil([&] { return monkey.isDie; }, 0.2));
    EXPECT_EQ(kit.Kills(), 1);
    EXPECT_TRUE(monkey.myAnimator->GetBool("isDie"));
    bool thrownWhileFalling = false;
    // It is removed 1.5 s after its death: watch it for 1.2 s.
    for (int frame = 0; frame < 72; ++frame) {
        EXPECT_EQ(monkey.direction, 1) << "it faces the hero while it falls";
        kit.Frames(1);
        for (const auto& o : kit.scene->Objects()) {
            thrownWhileFalling |= o->Name() == "Banana(Clone)" && before.count(o->Id()) == 0;
        }
    }
    EXPECT_TRUE(thrownWhileFalling);
}

TEST(Banana, HurtsTheHeroToTheRightAndIsGone) {
    LeaperKit kit;
    kit.Frames(1);
    engine::GameObject& banana = kit.Place("Banana", {-20, 2});
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 1));
    EXPECT_EQ(kit.control->Blood(), 2);
    kit.Frames(1);
    EXPECT_TRUE(kit.Gone(&banana));
    EXPECT_TRUE(kit.RunUntil([&] { return kit.HeroVelocity().x > 3; }, 0.1));
}

// On a wall-tagged object it stops spinning and is harmless for its last 0.1 s.
TEST(Banana, OnAWallItIsSpentAndGoneATenthOfASecondLater) {
    LeaperKit kit;
    kit.Frames(1);
    engine::GameObject& banana = kit.Place("Banana", {5, 0.6f});
    auto* control = banana.GetComponent<game::BananaControl>();
    ASSERT_TRUE(kit.RunUntil([&] { return !control->isActive; }, 1));
    const double spent = kit.Now();
    EXPECT_FALSE(banana.GetComponent<game::RotateControl>()->Enabled());
    const engine::Quat pose = banana.GetTransform().Rotation();
    kit.PlaceHero({5, 0});
    kit.Frames(3);
    EXPECT_FALSE(kit.hero->IsBleed());
    EXPECT_TRUE(banana.GetTransform().Rotation() == pose);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.Gone(&banana); }, 0.5));
    EXPECT_NEAR(kit.Now() - spent, 0.1, 0.03);
}

// Past the floor's end it lands on the kill zone under the level, which removes thrown copies; a
// placed object that lands there stays, for others may hold it.
TEST(Banana, FallingOutOfTheLevelIsRemoved) {
    LeaperKit kit;
    kit.Frames(1);
    engine::GameObject& banana = kit.Place("Banana", {40, 0});
    banana.SetName("Banana(Clone)");
    engine::GameObject& placed = kit.AddBox("Crate", "Untagged", {44, 0}, {0.5f, 0.5f}, false, true);
    placed.GetComponent<engine::Rigidbody>()->gravityScale = 1;
    ASSERT_TRUE(kit.RunUntil([&] { return kit.Gone(&banana); }, 5));
    EXPECT_LT(kit.Now(), 4);
    kit.Seconds(1);
    EXPECT_FALSE(kit.Gone(&placed));
    EXPECT_EQ(kit.control->Blood(), 3);
}

struct BiteCase {
    const char* name;
    float heroFrom; // the hero walks in from this side of the flower at x = 0
    int push;       // sign of his knock-back
};
void PrintTo(const BiteCase& c, std::ostream* os) {
    *os << c.name;
}

class FlowerBite : public ::testing::TestWithParam<BiteCase> {};

TEST_P(FlowerBite, BitesAndPushesTheHeroAwayFromItself) {
    const BiteCase c = GetParam();
    LeaperKit kit;
    auto& flower = kit.AddFlower(0);
    kit.Frames(1);
    kit.PlaceHero({c.heroFrom * 1.3f, 0}, {-c.heroFrom * 5, 0});
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 1));
    EXPECT_TRUE(flower.myAnimator->CurrentState() == "biting" || flower.myAnimator->GetTrigger("isAttack"));
    EXPECT_TRUE(kit.RunUntil([&] { return kit.HeroVelocity().x * static_cast<float>(c.push) > 3; }, 0.1));
    EXPECT_FALSE(flower.isDie);
}

INSTANTIATE_TEST_SUITE_P(Sides, FlowerBite,
                         ::testing::Values(BiteCase{"fromTheLeft", -1, -1}, BiteCase{"fromTheRight", 1, 1}),
                         [](const ::testing::TestParamInfo<BiteCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(Flower, BitesTheUndyingHeroAndDies) {
    LeaperKit kit;
    auto& flower = kit.AddFlower(0);
    kit.hero->isUnDying = true;
    kit.Frames(1);
    kit.PlaceHero({-1.3f, 0}, {5, 0});
    ASSERT_TRUE(kit.RunUntil([&] { return flower.isDie; }, 1));
    EXPECT_TRUE(flower.myAnimator->CurrentState() == "biting" || flower.myAnimator->GetTrigger("isAttack"));
    EXPECT_FALSE(kit.hero->IsBleed());
    EXPECT_EQ(kit.Kills(), 1);
}
