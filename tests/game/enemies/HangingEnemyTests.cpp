#include "GroundEnemyKit.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/render/LineRenderer.hpp"
#include "game/enemies/ActiveAmazingMonster.hpp"
#include "game/enemies/AmazingMonster.hpp"
#include "game/enemies/SpiderMonsterController.hpp"
#include "game/enemies/TreeMonsterController.hpp"
#include "game/level/CameraFollow.hpp"
#include "game/platforms/AxeController.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

float Height(const engine::Component& c) {
    return c.GetTransform().Position().y;
}

// A spider from the template at (x, y) going between minY and maxY, its thread tied to an anchor
// high above.
game::SpiderMonsterController& AddSpider(GroundEnemyKit& kit, float x, float y, float minY, float maxY) {
    // The start height is separate from the bounds, so a test can begin the spider anywhere in its
    // travel. Equal bounds hold it still.
    auto* s = kit.Place("Spider", {x, y}).GetComponent<game::SpiderMonsterController>();
    s->minY = minY;
    s->maxY = maxY;
    // The anchor's height of 9 is read back as the thread's upper end, and it lies above every
    // travel range used here.
    s->posLine = &kit.Place("Anchor", {x, 9});
    return *s;
}

game::TreeMonsterController& AddTree(GroundEnemyKit& kit, float x, float minY, float maxY) {
    // Starts the tree at its lowest height, so its first movement is upwards.
    auto* t = kit.Place("Tree", {x, minY}).GetComponent<game::TreeMonsterController>();
    t->minY = minY;
    t->maxY = maxY;
    return *t;
}

} // namespace

// --- the spider ---

TEST(Spider, GoesUpAndDownAtFiveRestingASecondAtEachEndOnItsThread) {
    GroundEnemyKit kit;
    auto& spider = AddSpider(kit, 0, 1, 1, 3);
    // Hung weightless far to the left, the hero can neither fall nor touch the spider during the
    // timing.
    kit.HoldHero({-20, 8});
    kit.Seconds(0.2);
    // 0.2 s at 5 units a second is one unit, which takes it from 1 to 2.
    EXPECT_NEAR(Height(spider), 2, 0.1f);

    const engine::LineRenderer* thread = spider.LineRenderer();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->sortingLayer, "Control");
    EXPECT_NEAR(thread->GetPosition(0).y, 9, 1e-4f);
    // Point 1 follows the spider, tied 0.2 above its centre. The wide tolerance allows for the
    // spider having moved since the thread was last updated.
    EXPECT_NEAR(thread->GetPosition(1).y, Height(spider) + 0.2f, 0.1f);

    // Up at 0.4 s, and held there about a second.
    kit.Seconds(0.3);
    // The climb from 1 to 3 takes 0.4 s, so at 0.5 s it is resting. The exact comparison requires
    // that it is set on the bound and does not overshoot.
    EXPECT_FLOAT_EQ(Height(spider), 3);
    kit.Seconds(0.8);
    // 1.3 s in all, shortly before the rest ends at about 1.4 s.
    EXPECT_FLOAT_EQ(Height(spider), 3);
    kit.Seconds(0.4);
    // At 1.7 s it has been sinking for about 0.3 s, well clear of the 2.9 limit.
    EXPECT_LT(Height(spider), 2.9f);
    EXPECT_EQ(spider.directionY, -1);
}

// Every rope line in the scene takes the layer of the line made last.
TEST(Spider, ItsThreadPutsEveryRopeLineOnItsLayerUntilALaterRopeTakesThemBack) {
    GroundEnemyKit kit;
    kit.HoldHero({-20, 8});
    auto* axe = kit.Place("Axe", {6, 3}).GetComponent<game::AxeController>();
    // The axe's pivot and the end of its chain are the same mount. Both are set before the first
    // frame, in which the chain is made.
    axe->fixedPoint = axe->posLine = &kit.Place("AxeMount", {6, 6});
    kit.engine->RunFrame();
    ASSERT_NE(axe->LineRenderer(), nullptr);
    EXPECT_EQ(axe->LineRenderer()->sortingLayer, "Ground");

    auto& spider = AddSpider(kit, 0, 2, 2, 4);
    kit.engine->RunFrame();
    EXPECT_EQ(spider.LineRenderer()->sortingLayer, "Control");
    // The axe did nothing in between; making the spider's thread moved the chain to the new layer
    // too.
    EXPECT_EQ(axe->LineRenderer()->sortingLayer, "Control");

    // Removing the chain's object makes the axe create a new one. That makes it the latest line,
    // so the layer switches back for both. Two frames are run to give the removal and the new
    // chain time to happen.
    kit.scene->Remove(axe->LineRenderer()->Object());
    kit.engine->RunFrame();
    kit.engine->RunFrame();
    ASSERT_NE(axe->LineRenderer(), nullptr) << "a chain that is gone is made again";
    EXPECT_EQ(axe->LineRenderer()->sortingLayer, "Ground");
    EXPECT_EQ(spider.LineRenderer()->sortingLayer, "Ground");
}

// The offset decides between stomp and touch, and the undying flag decides who suffers from a
// touch.
struct SpiderLandingCase {
    const char* name;
    float offset; // hero's x from the spider's centre as he drops onto it
    bool undying;
    bool spiderDies;
    int heartsLost;
};
void PrintTo(const SpiderLandingCase& c, std::ostream* os) {
    *os << c.name;
}

class SpiderLanding : public ::testing::TestWithParam<SpiderLandingCase> {};

// Its stomp band is one ray over its centre: a hero coming down beside it is hurt instead.
TEST_P(SpiderLanding, OnlyACentredLandingStomps) {
    const SpiderLandingCase c = GetParam();
    GroundEnemyKit kit;
    // With both bounds at 0.5 the spider does not travel, so the offset and the drop height alone
    // decide how they meet.
    auto& spider = AddSpider(kit, 0, 0.5f, 0.5f, 0.5f); // held still
    kit.hero->isUnDying = c.undying;
    kit.PlaceHero({c.offset, 2.5f});
    // Ends at whichever comes first, the spider's death or the hero's hurt, so a later second
    // contact cannot blur the outcome. A run with neither is caught by the expectations below.
    kit.RunUntil([&] { return spider.isDie || kit.hero->IsBleed(); }, 1.5);
    EXPECT_EQ(spider.isDie, c.spiderDies);
    EXPECT_EQ(kit.control->Blood(), 3 - c.heartsLost);
    if (c.heartsLost > 0) {
        kit.Seconds(0.05);
        // The hurt case lands to the left of the centre, at -0.45, so a push away from the spider
        // would send him left. A short wait lets the push show in his velocity.
        EXPECT_GT(kit.HeroVelocity().x, 1.0f) << "the spider always throws the hero right";
    }
}

// The two off-centre cases differ only in the undying flag: the same touch costs the ordinary hero
// a heart, but kills the spider when he is undying.
INSTANTIATE_TEST_SUITE_P(Cases, SpiderLanding,
                         ::testing::Values(SpiderLandingCase{"Centred", 0, false, true, 0},
                                           SpiderLandingCase{"OffCentre", -0.45f, false, false, 1},
                                           SpiderLandingCase{"OffCentreUndying", -0.45f, true, true, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Spider, DyingTakesDownItsThreadOnlyAndFallsFreely) {
    GroundEnemyKit kit(false);
    auto& spider = AddSpider(kit, 0, 2, 2, 4);
    const engine::GameObject* spiderBody = &spider.Object(); // compared once it is gone, never read
    // A child placed before the thread: the one a careless death would take instead.
    engine::GameObject& eye = kit.scene->CreateObject("Eye", &spider.Object());
    kit.HoldHero({-20, 8});
    kit.Seconds(0.1);
    // The thread must exist before the shot, or its absence afterwards would prove nothing.
    ASSERT_NE(spider.LineRenderer(), nullptr);

    kit.AddBullet({0, Height(spider) + 0.5f});
    ASSERT_TRUE(kit.RunUntil([&] { return spider.isDie; }, 0.5));
    kit.Seconds(0.5);
    EXPECT_FALSE(kit.Gone(&eye));
    EXPECT_EQ(spider.LineRenderer(), nullptr);
    // The tag search covers the whole scene, so it would also find a thread made anew that the
    // spider's own pointer does not show.
    EXPECT_TRUE(kit.scene->FindAllWithTag("Line").empty()) << "no new thread while it dies";
    // The lowest height is 2, so being under 0.5 means the bounds no longer hold it. Reading the
    // height also needs the spider to be still there half a second after its death.
    EXPECT_LT(Height(spider), 0.5f) << "it falls past its lowest height";
    EXPECT_EQ(kit.Kills(), 1);
    kit.Seconds(1.1);
    // About 1.6 s after its death the body itself must be gone; just its address is compared.
    EXPECT_TRUE(kit.Gone(spiderBody));
}

// --- the tree ---

TEST(Tree, RisesAndSinksWithARestAndShakesEveryThreeTenths) {
    GroundEnemyKit kit;
    auto& tree = AddTree(kit, 0, 0, 1);
    kit.HoldHero({-20, 8});
    int flips = 0;
    float lastScale = tree.GetTransform().LocalScale().x;
    // Returning false keeps RunUntil going for its full time, so the predicate serves as a probe
    // that looks at the scale at each step. The count carries over through all three runs.
    auto count = [&] {
        const float s = tree.GetTransform().LocalScale().x;
        flips += s != lastScale ? 1 : 0;
        lastScale = s;
        return false;
    };
    kit.RunUntil(count, 0.5);
    // 0.35 after 0.5 s means a speed of 0.7 units a second.
    EXPECT_NEAR(Height(tree), 0.35f, 0.03f);
    // Up at about 1.43 s, resting there 0.7 s.
    kit.RunUntil(count, 1.3);
    EXPECT_FLOAT_EQ(Height(tree), 1);
    kit.RunUntil(count, 0.6);
    // At 2.4 s the rest is over, since 1.43 + 0.7 = 2.13 s, and the tree is on its way down.
    EXPECT_LT(Height(tree), 1.0f);
    EXPECT_NEAR(flips, 8, 1) << "2.4 s of shaking at one mirroring each 0.3 s";
}

struct TreeCase {
    const char* name;
    bool shot;
    bool undying;
    bool dies;
    int heartsLost;
};
void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.name;
}

class TreeContact : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TreeContact, DiesFromShotsAndTheUndyingAndHurtsEveryoneElse) {
    const TreeCase c = GetParam();
    GroundEnemyKit kit;
    // A hundredth of a unit of travel keeps the tree practically still, so the contact does not
    // depend on when it happens.
    auto& tree = AddTree(kit, 0, 0, 0.01f);
    kit.hero->isUnDying = c.undying;
    engine::GameObject* bullet = nullptr;
    if (c.shot) {
        // The hero is moved away so that a death can come from the shot alone.
        kit.HoldHero({-20, 8});
        bullet = &kit.AddBullet({0, 0.5f});
    } else {
        kit.PlaceHero({0.6f, 0});
    }
    kit.Seconds(0.2);
    EXPECT_EQ(tree.isDie, c.dies);
    EXPECT_EQ(kit.control->Blood(), 3 - c.heartsLost);
    // A death by touching the undying hero counts as a kill just as a shot does.
    EXPECT_EQ(kit.Kills(), c.dies ? 1 : 0);
    if (bullet) {
        EXPECT_FALSE(bullet->ActiveSelf()) << "the shot goes back to the pool";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeContact,
                         ::testing::Values(TreeCase{"Shot", true, false, true, 0},
                                           TreeCase{"Touched", false, false, false, 1},
                                           TreeCase{"TouchedByTheUndying", false, true, true, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Tree, ADyingTreeStopsAtItsLowestHeightAndStillHurts) {
    GroundEnemyKit kit;
    auto& tree = AddTree(kit, 0, 2, 3);
    kit.HoldHero({-20, 8});
    kit.engine->RunFrame();
    // Killed directly, with neither bullet nor touch, so nothing else acts on the tree while it
    // sinks.
    tree.Die();
    kit.Seconds(0.8);
    // Unlike the dying spider it stays near its minimum of 2; the 0.1 leaves room for a small
    // overshoot below it.
    EXPECT_GE(Height(tree), 2 - 0.1f);
    EXPECT_LE(Height(tree), 2.05f);
    // HoldHero took away his gravity, so it is given back before he is used as an ordinary hero
    // again.
    kit.heroBody->gravityScale = 1;
    kit.PlaceHero({0, 2.2f});
    kit.Seconds(0.2);
    // One heart of 3 is lost to a tree that is already dying.
    EXPECT_EQ(kit.control->Blood(), 2);
}

// --- the ambusher ---

TEST(Ambusher, WakesWhenTheHeroEntersItsZoneAndDashesLeftAFixedStepAFrame) {
    GroundEnemyKit kit;
    engine::GameObject& monster = kit.Place("Ambusher", {10, 0});
    auto& zone = kit.Place("AmbushZone", {0, 0});
    zone.GetComponent<game::ActiveAmazingMonster>()->amazingMonster = &monster;
    kit.engine->RunFrame();
    ASSERT_FALSE(monster.ActiveSelf());

    // A hurt hero passes the zone unseen.
    kit.hero->Object().SetTag(std::string(game::GameFacts::HurtHeroTag));
    kit.PlaceHero({0, 0});
    kit.Seconds(0.2);
    EXPECT_FALSE(monster.ActiveSelf());
    kit.PlaceHero({-6, 0});
    kit.Seconds(0.1);
    kit.hero->Object().SetTag(std::string(game::GameFacts::HeroTag));
    kit.PlaceHero({0, 0});
    ASSERT_TRUE(kit.RunUntil([&] { return monster.ActiveSelf(); }, 0.2));
    kit.engine->RunFrame();
    const float x = monster.GetTransform().Position().x;
    kit.engine->RunFrame();
    EXPECT_NEAR(monster.GetTransform().Position().x, x - 0.25f, 1e-4f);
}

TEST(Ambusher, HurtsTheHeroLetsShotsThroughAndLeavesOnceOutOfTheLevel) {
    GroundEnemyKit kit;
    auto* camera = kit.Place("LevelCamera", {0, 5}).GetComponent<game::CameraFollow>();
    camera->minX = -5;
    camera->maxX = 5;
    engine::GameObject& monster = kit.Place("Ambusher", {3, 0});
    auto& zone = kit.Place("AmbushZone", {5, 0});
    zone.GetComponent<game::ActiveAmazingMonster>()->amazingMonster = &monster;
    kit.PlaceHero({5, 0});
    ASSERT_TRUE(kit.RunUntil([&] { return monster.ActiveSelf(); }, 0.2));
    engine::GameObject& bullet = kit.AddBullet({monster.GetTransform().Position().x - 2, 0.3f});
    kit.PlaceHero({-1, 0});
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 0.5));
    EXPECT_EQ(kit.control->Blood(), 2);
    EXPECT_TRUE(bullet.ActiveSelf()) << "shots pass through the ambusher";
    EXPECT_FALSE(monster.GetComponent<game::AmazingMonster>()->IsDie());

    // Out past the camera's left end by more than a screen: gone, and its zone wakes nothing more.
    ASSERT_TRUE(kit.RunUntil([&] { return kit.Gone(&monster); }, 3));
    EXPECT_LT(kit.Now(), 3.0);
    kit.hero->Object().SetTag(std::string(game::GameFacts::HeroTag));
    kit.PlaceHero({-6, 0});
    kit.Seconds(0.1);
    kit.PlaceHero({5, 0});
    kit.Seconds(0.2);
    EXPECT_EQ(zone.GetComponent<game::ActiveAmazingMonster>()->amazingMonster, nullptr);
}

// --- the level check ---

struct HangingPlacementCase {
    const char* name;
    std::function<void(GroundEnemyKit&)> place;
    const char* expected; // part of the one problem reported; empty for none
};
void PrintTo(const HangingPlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class HangingEnemyPlacement : public ::testing::TestWithParam<HangingPlacementCase> {};

TEST_P(HangingEnemyPlacement, ReportsWhatMakesItUnusable) {
    const HangingPlacementCase c = GetParam();
    GroundEnemyKit kit(false);
    c.place(kit);
    std::vector<std::string> problems;
    // The names of the level and of the objects matter less here: a case matches just its own part
    // of the message.
    engine::PlacementCheck("Level31.tmj", problems).Run(*kit.scene);
    if (std::string(c.expected).empty()) {
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    ASSERT_EQ(problems.size(), 1u) << problems.front();
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
}

// A faulty case breaks one rule and is otherwise well placed, because the test accepts exactly one
// problem. Numbers in the expected text need six decimals, as the messages print them. Equal
// spider bounds, used above to hold it still, are refused by this check.
INSTANTIATE_TEST_SUITE_P(
    Cases, HangingEnemyPlacement,
    ::testing::Values(
        HangingPlacementCase{"eachKindWellPlaced",
                             [](GroundEnemyKit& k) {
                                 // The post at x = 8 is well away from both enemies' columns at 0
                                 // and 4, so no reach is reported.
                                 AddSpider(k, 0, 2, 2, 5);
                                 AddTree(k, 4, -1, 1);
                                 k.Place("Checkpoint", {8, 0}).SetName("Checkpoint");
                             },
                             ""},
        HangingPlacementCase{"spiderWithoutThreadAnchor",
                             [](GroundEnemyKit& k) { AddSpider(k, 0, 2, 2, 5).posLine = nullptr; },
                             "field 'posLine': no object is set"},
        HangingPlacementCase{"spiderWithoutTravel", [](GroundEnemyKit& k) { AddSpider(k, 0, 2, 2, 2); },
                             "field 'minY': the range 2.000000 to 2.000000 is empty"},
        HangingPlacementCase{"spiderBlindToTheHero",
                             [](GroundEnemyKit& k) { AddSpider(k, 0, 2, 2, 5).playerLayer = 0; },
                             "field 'playerLayer'"},
        HangingPlacementCase{
            "solidTree",
            [](GroundEnemyKit& k) {
                AddTree(k, 4, 0, 1).Object().GetComponent<engine::BoxCollider>()->SetTrigger(false);
            },
            "has no trigger collider of its own"},
        HangingPlacementCase{"checkpointUnderASpider",
                             [](GroundEnemyKit& k) {
                                 // The spider starts at 4, above the 2.5 high post, but its range
                                 // goes down to 0.5. The whole travel counts, not the starting
                                 // place.
                                 AddSpider(k, 0, 4, 0.5f, 4);
                                 k.Place("Checkpoint", {0, 0}).SetName("Checkpoint");
                             },
                             "stands inside the reach of enemy 'Spider(Clone)'"},
        HangingPlacementCase{"checkpointOnARisingTree",
                             [](GroundEnemyKit& k) {
                                 // The tree starts a unit below the post's feet and rises to a
                                 // unit above them, so again it is the travel that is refused.
                                 AddTree(k, 0, -1, 1);
                                 k.Place("Checkpoint", {0, 0}).SetName("Checkpoint");
                             },
                             "stands inside the reach of enemy 'Tree(Clone)'"}),
    [](const auto& p) { return std::string(p.param.name); });
