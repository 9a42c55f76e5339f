#include "HeroKit.hpp"

#include "engine/scenes/SceneLoader.hpp"
#include "game/player/BulletController.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using engine::Control;

namespace {

HeroKitOptions Gear(int bullets) {
    HeroKitOptions o;
    o.gear = true;
    o.bullets = bullets;
    return o;
}

// Sees only objects in the pool's list; a bullet made outside it would not be counted.
int ActiveShots(const HeroKit& kit) {
    int n = 0;
    for (engine::GameObject* shot : kit.pool->listPools) {
        n += shot->ActiveSelf() ? 1 : 0;
    }
    return n;
}

// Null when nothing flies, so callers assert on the result before using it. A second active shot
// is reported with EXPECT, because a fatal ASSERT cannot be used in a function that returns a
// value.
engine::GameObject* OnlyActiveShot(const HeroKit& kit) {
    engine::GameObject* found = nullptr;
    for (engine::GameObject* shot : kit.pool->listPools) {
        if (shot->ActiveSelf()) {
            EXPECT_EQ(found, nullptr) << "more than one shot in flight";
            found = shot;
        }
    }
    return found;
}

// Ten frames, 1/6 s, pass after the tap, so callers read the hero's position only after the turn.
void TurnLeft(HeroKit& kit) {
    kit.Tap(Control::TouchLeft);
    kit.Frames(10);
}

void TurnRight(HeroKit& kit) {
    kit.Tap(Control::TouchRight);
    kit.Frames(10);
}

// A still obstacle left of the hero, its right face at x = -3.5.
engine::GameObject& ObstacleOnTheLeft(HeroKit& kit, const std::string& tag) {
    engine::GameObject& o = kit.scene->CreateObject("Obstacle");
    o.GetTransform().SetPosition(engine::Vec2{-4, 2});
    o.SetTag(tag);
    // The box is 1 wide around x = -4, hence the right face at -4 + 0.5 = -3.5.
    o.AddComponent<engine::BoxCollider>()->size = {1, 4};
    return o;
}

} // namespace

TEST(BulletPool, StartsWithFiveIdleCopiesAndGrowsToSixUnderSixQuickShots) {
    HeroKit kit(Gear(10));
    ASSERT_EQ(kit.pool->listPools.size(), 5u);
    for (engine::GameObject* shot : kit.pool->listPools) {
        EXPECT_EQ(shot->Name(), "Bullet(Clone)");
        EXPECT_EQ(shot->Tag(), "Bullet");
        EXPECT_FALSE(shot->ActiveSelf());
    }

    TurnLeft(kit); // nothing stands to the left: no shot comes back
    for (int i = 0; i < 6; ++i) {
        kit.Tap(Control::TouchFire);
    }
    EXPECT_EQ(kit.pool->listPools.size(), 6u);
    EXPECT_EQ(ActiveShots(kit), 6);
    EXPECT_EQ(kit.data->Bullet(), 4);
    EXPECT_EQ(kit.engine->Store().GetInt(game::GameFacts::BulletKey, -1), 4);
    EXPECT_EQ(kit.OneShots(HeroKit::FireClip), 6u);
}

// The parameter is the sign of the facing, -1 for left and 1 for right, and is multiplied into the
// expected distance.
class BulletFlight : public ::testing::TestWithParam<int> {};

TEST_P(BulletFlight, StartsHalfAUnitAboveTheHeroAndFliesHisWayAtTenUnitsPerSecond) {
    const int facing = GetParam();
    HeroKit kit(Gear(3));
    if (facing < 0) {
        TurnLeft(kit);
    } else {
        TurnRight(kit);
    }
    const engine::Vec3 from = kit.HeroPosition();
    kit.hero->Fire();
    engine::GameObject* shot = OnlyActiveShot(kit);
    ASSERT_NE(shot, nullptr);
    // No frames are run between firing and this check, so the start is compared tightly. The
    // flight below gets a wider tolerance because its position is summed over many steps.
    EXPECT_NEAR(shot->GetTransform().Position().x, from.x, 1e-5f);
    EXPECT_NEAR(shot->GetTransform().Position().y, from.y + 0.5f, 1e-5f);

    kit.Frames(18); // 0.3 s
    auto* bullet = shot->GetComponent<game::BulletController>();
    EXPECT_EQ(bullet->direction, facing);
    // 18 frames / 60 * 10 units per second = 3 units, to the side the hero faced.
    EXPECT_NEAR(shot->GetTransform().Position().x, from.x + 3.0f * static_cast<float>(facing), 1e-3f);
    EXPECT_NEAR(shot->GetTransform().Position().y, from.y + 0.5f, 1e-5f);
    EXPECT_TRUE(shot->ActiveSelf());
    EXPECT_EQ(kit.data->Bullet(), 2);
    EXPECT_EQ(shot->GetComponent<engine::SpriteRenderer>()->flipX, facing < 0) << "drawn heading its way";
}

// Test names may not hold a minus sign, so the values are turned into words.
INSTANTIATE_TEST_SUITE_P(Facing, BulletFlight, ::testing::Values(-1, 1),
                         [](const auto& p) { return p.param < 0 ? "Left" : "Right"; });

TEST(BulletAmmunition, WithoutAmmunitionTheShotPoseAndSoundStillPlayButNoBulletFlies) {
    HeroKit kit(Gear(1));
    kit.Tap(Control::TouchFire);
    EXPECT_EQ(ActiveShots(kit), 1);
    EXPECT_EQ(kit.data->Bullet(), 0);
    kit.Frames(20);

    kit.Press(Control::TouchFire);
    kit.Frames(1);
    EXPECT_TRUE(kit.animator->GetBool("isFire"));
    EXPECT_EQ(kit.OneShots(HeroKit::FireClip), 2u);
    EXPECT_EQ(ActiveShots(kit), 1); // only the first one, still flying
    EXPECT_EQ(kit.pool->listPools.size(), 5u);
    EXPECT_EQ(kit.data->Bullet(), 0); // never below nothing
    EXPECT_EQ(kit.engine->Store().GetInt(game::GameFacts::BulletKey, -1), 0);
}

// One obstacle and the outcome expected of it: a shot that ends there, or one that flies on.
struct StopCase {
    const char* name;
    const char* tag; // null: the floor's own pillar, right of the hero
    bool stops;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class BulletStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(BulletStop, WallsAndKillingObjectsStopTheShotWithTheImpactWhereItEnded) {
    const StopCase& c = GetParam();
    HeroKit kit(Gear(3));
    // A tagged case builds its obstacle on the left and turns the hero to it. The null case leaves
    // him as he starts, facing the pillar.
    if (c.tag) {
        ObstacleOnTheLeft(kit, c.tag);
        TurnLeft(kit);
    }
    kit.hero->Fire();
    engine::GameObject* shot = OnlyActiveShot(kit);
    ASSERT_NE(shot, nullptr);
    // RunUntil reports whether the shot went idle before the limit. For tags that must let it
    // through, reaching the limit is the expected result.
    const bool ended = kit.RunUntil([&] { return !shot->ActiveSelf(); }, 1.5);
    EXPECT_EQ(ended, c.stops);
    EXPECT_EQ(kit.impact->IsPlaying(), c.stops);
    if (!c.stops) {
        return;
    }
    const engine::Vec3 at = shot->GetTransform().Position();
    // Stopped at the face it met, within one frame's flight of 1/6 unit.
    const float face = c.tag ? -3.5f : HeroKit::PillarLeft;
    // The allowance adds up to about 0.368, so at the left obstacle x must lie between about
    // -3.868 and -3.132.
    EXPECT_LT(std::fabs(at.x - face), 0.2f + 1.0f / 6 + 1e-3f);
    EXPECT_NEAR(kit.impact->GetTransform().Position().x, at.x, 1e-5f);
    EXPECT_NEAR(kit.impact->GetTransform().Position().y, at.y, 1e-5f);
    // In these 30 frames a shot still moving would cover 5 units, so the exact comparison below
    // holds only for one at rest.
    kit.Frames(30);
    EXPECT_EQ(shot->GetTransform().Position().x, at.x); // it stays where it ended, idle
}

INSTANTIATE_TEST_SUITE_P(Obstacles, BulletStop,
                         ::testing::Values(StopCase{"WallChain", nullptr, true},
                                           StopCase{"WallBox", "wall", true}, StopCase{"Huc", "Huc", true},
                                           StopCase{"Untagged", "Untagged", false},
                                           StopCase{"Item", "Item", false}),
                         [](const auto& p) { return p.param.name; });

TEST(BulletPool, AShotBackInThePoolIsReusedAndTakesTheHerosNewFacing) {
    HeroKit kit(Gear(3));
    kit.hero->Fire();
    engine::GameObject* first = OnlyActiveShot(kit);
    ASSERT_NE(first, nullptr);
    // Fatal on failure: with the first shot still active, the reuse checked below could not
    // happen.
    ASSERT_TRUE(kit.RunUntil([&] { return !first->ActiveSelf(); }, 1.5)); // into the pillar

    TurnLeft(kit);
    const engine::Vec3 from = kit.HeroPosition();
    kit.hero->Fire();
    EXPECT_EQ(OnlyActiveShot(kit), first);
    EXPECT_EQ(kit.pool->listPools.size(), 5u);
    // The same object is taken again from the front, although the four copies behind it are idle
    // too.
    EXPECT_EQ(kit.pool->listPools.front(), first);
    EXPECT_NEAR(first->GetTransform().Position().x, from.x, 1e-5f);

    kit.Frames(18);
    EXPECT_TRUE(first->ActiveSelf()); // nothing left over from the pillar it last met
    // A direction kept from the first flight would give from.x + 3 here.
    EXPECT_NEAR(first->GetTransform().Position().x, from.x - 3.0f, 1e-3f);
    EXPECT_TRUE(first->GetComponent<engine::SpriteRenderer>()->flipX) << "turned with its new flight";
}

TEST(BulletPool, ACopyRemovedFromTheSceneIsNeverHandedOutAgain) {
    HeroKit kit(Gear(3));
    engine::GameObject* gone = kit.pool->listPools.front();
    kit.scene->Remove(*gone);
    kit.Frames(1);
    engine::GameObject* next = kit.pool->getPoolObject();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->Removed());
    // Checked after the request: the removed copy has left the list, and the four others were
    // enough to serve it.
    EXPECT_EQ(kit.pool->listPools.size(), 4u);
}

TEST(HeroGearTemplates, BuildWithoutProblemsAndTheirAnimatorsLoad) {
    HeroKit kit;
    for (const char* name : {"Bullet", "BulletPooler", "BootState", "MagnetEffect"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> problems;
        engine::GameObject* o = kit.engine->Loader().BuildTemplate(*kit.scene, name, problems);
        ASSERT_NE(o, nullptr);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        o->SetActive(true); // the magnet ring waits hidden until shown
        if (auto* animator = o->GetComponent<engine::Animator>()) {
            EXPECT_NE(animator->Controller(), nullptr);
            EXPECT_FALSE(animator->CurrentState().empty());
        }
    }
    // Runs with all four objects active together, so their components update at least once.
    kit.Frames(2);
}
