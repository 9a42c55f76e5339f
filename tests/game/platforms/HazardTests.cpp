#include "PlatformKit.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/physics/HingeJoint.hpp"
#include "engine/render/LineRenderer.hpp"
#include "game/enemies/ActiveAmazingMonster.hpp"
#include "game/platforms/AxeController.hpp"
#include "game/platforms/EditorGrid.hpp"
#include "game/platforms/HelpController.hpp"
#include "game/platforms/RamieController.hpp"
#include "game/platforms/SawController.hpp"
#include "game/platforms/Translate.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// An axe from the template hanging from a mount at `mount`, placed at `at`.
game::AxeController& HangAxe(PlatformKit& kit, engine::Vec3 mount, engine::Vec3 at) {
    // The one mount serves both as the point the axe hangs from and as the start of its drawn
    // chain. The caller must not run a frame before these fields are set.
    engine::GameObject& m = kit.FromTemplate("AxeMount", mount);
    auto* axe = kit.FromTemplate("Axe", at).GetComponent<game::AxeController>();
    axe->fixedPoint = &m;
    axe->posLine = &m;
    return *axe;
}

float Height(const engine::Component& c) {
    return c.GetTransform().Position().y;
}

} // namespace

// --- the saw and the axe hurting the hero ---

struct HitCase {
    const char* name;
    const char* hazard; // "Saw" or "Axe"
    float heroSide;     // -1: the hero comes from the left, +1 from the right
    bool undying;
    bool alreadyHurt;
    int heartsLost;
    int throwSign; // sign of the hero's x velocity just after the hit; 0: not thrown
};
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class HazardHit : public ::testing::TestWithParam<HitCase> {};

TEST_P(HazardHit, HurtsAnOrdinaryHeroAndThrowsHimItsOwnWay) {
    const HitCase c = GetParam();
    PlatformKit kit;
    if (std::string(c.hazard) == "Saw") {
        kit.FromTemplate("Saw", {0, 0.5f});
    } else {
        HangAxe(kit, {0, 4}, {0, 1.3f}); // straight down, still; its blade is at y 0.2 to 0.8
    }
    kit.hero->isUnDying = c.undying;
    if (c.alreadyHurt) {
        kit.hero->Object().SetTag(std::string(game::GameFacts::HurtHeroTag));
    }
    kit.engine->RunFrame();
    kit.PlaceHero({c.heroSide * 0.7f, 0.5f});
    kit.engine->RunFrame();
    kit.engine->RunFrame();
    EXPECT_EQ(kit.control->Blood(), 3 - c.heartsLost);
    if (c.throwSign == 0) {
        EXPECT_NEAR(kit.HeroVelocity().x, 0, 0.5f);
    } else {
        EXPECT_GT(kit.HeroVelocity().x * static_cast<float>(c.throwSign), 1.0f);
    }
}

// The throw depends on the hazard, not on the side the hero comes from: the saw sends him left and
// the axe right in both cases.
INSTANTIATE_TEST_SUITE_P(Cases, HazardHit,
                         ::testing::Values(HitCase{"SawFromTheLeft", "Saw", -1, false, false, 1, -1},
                                           HitCase{"SawFromTheRight", "Saw", 1, false, false, 1, -1},
                                           HitCase{"AxeFromTheLeft", "Axe", -1, false, false, 1, 1},
                                           HitCase{"AxeFromTheRight", "Axe", 1, false, false, 1, 1},
                                           HitCase{"SawSparesTheUndying", "Saw", 1, true, false, 0, 0},
                                           HitCase{"AxeSparesTheUndying", "Axe", -1, true, false, 0, 0},
                                           HitCase{"SawSparesTheHurt", "Saw", 1, false, true, 0, 0},
                                           HitCase{"AxeSparesTheHurt", "Axe", 1, false, true, 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Saw, SpinsClockwiseAt500DegreesASecond) {
    PlatformKit kit;
    auto& saw = kit.FromTemplate("Saw", {5, 3});
    kit.engine->RunFrame();
    const float before = saw.GetTransform().Rotation().ZAngle();
    kit.engine->RunFrame();
    // At 60 frames a second one frame turns the saw by -500 / 60, about -8.33 degrees; clockwise
    // is negative.
    EXPECT_NEAR(saw.GetTransform().Rotation().ZAngle() - before, -500.0f / 60, 0.01f);
}

// --- the axe's angle, its chain and its swing ---

struct AngleCase {
    const char* name;
    engine::Vec3 fromFixedPoint;
    float degrees;
};
void PrintTo(const AngleCase& c, std::ostream* os) {
    *os << c.name;
}

class AxeAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AxeAngle, CountsFromStraightDownNegativeToTheLeft) {
    // The argument points from the fixed point to the axe, so {-1, -1, 0}, down and to the left,
    // gives -45.
    EXPECT_NEAR(game::AxeController::HangAngle(GetParam().fromFixedPoint), GetParam().degrees, 1e-3f);
}

// The cases go beyond the level line on both sides, so an angle that only worked below the mount
// would fail. An axe exactly on its point has no direction and must give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AxeAngle,
    ::testing::Values(AngleCase{"Below", {0, -3, 0}, 0}, AngleCase{"Left", {-1, -1, 0}, -45},
                      AngleCase{"Right", {1, -1, 0}, 45}, AngleCase{"LevelRight", {2, 0, 0}, 90},
                      AngleCase{"AboveLeft", {-1, 1, 0}, -135}, AngleCase{"StraightAbove", {0, 2, 0}, 180},
                      AngleCase{"OnThePoint", {0, 0, 0}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Axe, SwingsOnItsHingeToTheOtherSideAndPointsAwayFromItsMount) {
    PlatformKit kit;
    const engine::Vec3 mount{0, 8, 0};
    auto& axe = HangAxe(kit, mount, {2.1213f, 8 - 2.1213f, 0}); // 3 units out at 45° to the right
    kit.engine->RunFrame();
    // Each starts at the opposite extreme, so the first sample replaces both.
    float lowest = 90, highest = -90;
    float worstPointing = 0, worstLength = 0;
    // The predicate returns false each time, so this runs the full four seconds and merely samples
    // the swing after each step.
    kit.RunUntil(
        [&] {
            lowest = std::min(lowest, axe.Angle());
            highest = std::max(highest, axe.Angle());
            // The axe's offset from its mount serves both checks: its direction gives the angle
            // the axe should show, its length must stay at 3.
            const engine::Vec3 v = axe.GetTransform().Position() - mount;
            worstPointing = std::max(worstPointing, std::fabs(axe.GetTransform().Rotation().ZAngle() -
                                                              game::AxeController::HangAngle(v)));
            worstLength = std::max(worstLength, std::fabs(v.Magnitude() - 3));
            return false;
        },
        4);
    EXPECT_NEAR(highest, 45, 3);
    EXPECT_NEAR(lowest, -45, 4) << "it must swing through to the left as far again";
    EXPECT_LT(worstPointing, 0.5f);
    EXPECT_LT(worstLength, 0.03f) << "the hinge must hold the axe at the chain's length";

    const engine::LineRenderer* chain = axe.LineRenderer();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->sortingLayer, "Ground");
    // The chain ends 0.2 above the axe's position in world space; the offset does not turn with
    // the swing.
    const engine::Vec3 end = axe.GetTransform().Position() + engine::Vec3{0, 0.2f, 0};
    EXPECT_NEAR(chain->GetPosition(0).y, mount.y, 1e-4f);
    EXPECT_NEAR(chain->GetPosition(1).x, end.x, 1e-4f);
    EXPECT_NEAR(chain->GetPosition(1).y, end.y, 1e-4f);
}

// --- the crusher ---

TEST(Crusher, RisesTremblesAtTheTopForASecondAndAHalfThenSinksAndRisesAgain) {
    PlatformKit kit;
    auto* crusher = kit.FromTemplate("Crusher", {10, 2}).GetComponent<game::RamieController>();
    // One unit of travel makes the times easy to work out: 2 seconds at the normal speed of 0.5.
    crusher->minY = 2;
    crusher->maxY = 3;
    kit.engine->RunFrame();
    EXPECT_GT(Height(*crusher), 2.0f) << "its first move is upwards";

    // One unit at 0.5 per second.
    ASSERT_TRUE(kit.RunUntil([&] { return Height(*crusher) >= 3; }, 2.2));
    const double top = kit.Now();
    EXPECT_NEAR(top, 2.0, 0.1);
    // On arrival the speed drops from 0.5 to 0.3 for the tremble.
    EXPECT_FLOAT_EQ(crusher->Speed(), 0.3f);

    // The tremble: between maxY - 0.1 and maxY until the first DelayTop, 1.5 s after the arrival.
    float low = 3;
    int arrivals = 0;
    bool wasDown = false;
    kit.RunUntil(
        [&] {
            low = std::min(low, Height(*crusher));
            // Counts only the change to moving down, not each frame spent moving down, so one
            // tremble adds one.
            if (crusher->DirectionY() == -1 && !wasDown) {
                ++arrivals;
            }
            wasDown = crusher->DirectionY() == -1;
            // Stops just short of the 1.5 seconds, so that the final descent cannot pull the
            // lowest value down.
            return kit.Now() >= top + 1.45;
        },
        2);
    // A step at 0.3 per second is 0.005 in one frame, so the turn may overshoot 2.9 slightly; the
    // 0.01 allows for that.
    EXPECT_GE(low, 2.9f - 0.01f);
    EXPECT_LE(low, 2.92f) << "it must tremble down to just above maxY - 0.1";
    // A leg of 0.1 at speed 0.3 takes a third of a second, so downward legs begin at about 0, 0.67
    // and 1.33 seconds, giving three within 1.45.
    EXPECT_GE(arrivals, 3) << "a third of a second per leg";

    // The return to speed 0.5 marks the end of the tremble. About 0.05 seconds are left of it, so
    // 0.2 is enough.
    ASSERT_TRUE(kit.RunUntil([&] { return crusher->Speed() == 0.5f; }, 0.2));
    // Down to the scene's minY at 0.5 per second, and straight up again.
    ASSERT_TRUE(kit.RunUntil([&] { return Height(*crusher) <= 2; }, 2.5));
    // Two frames leave room for the crusher to turn at the bottom and then visibly rise.
    kit.engine->RunFrame();
    kit.engine->RunFrame();
    EXPECT_GT(Height(*crusher), 2.0f);
    EXPECT_EQ(crusher->DirectionY(), 1);
}

TEST(Crusher, FromMidwayItsFirstMoveIsUpAndItKillsTheHeroItTouches) {
    PlatformKit kit;
    auto* crusher = kit.FromTemplate("Crusher", {0, 1.5f}).GetComponent<game::RamieController>();
    // The start at 1.5 lies strictly between the limits, so neither end can be what sends it
    // upwards.
    crusher->minY = 0.6f;
    crusher->maxY = 4;
    kit.engine->RunFrame();
    EXPECT_GT(Height(*crusher), 1.5f);
    kit.PlaceHero({0, 3});
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsDead(); }, 1));
}

// --- the grid snap ---

struct SnapCase {
    const char* name;
    float value;
    float cell;
    float expected;
};
void PrintTo(const SnapCase& c, std::ostream* os) {
    *os << c.name;
}

class GridSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(GridSnap, GoesToTheNearestCellAndHalvesToTheEvenOne) {
    // The value is divided by the cell, rounded with halves going to the even number, and
    // multiplied back: 0.75 in cells of 0.5 is 1.5 cells, which rounds to 2 and gives 1. A cell of
    // zero or less returns the value unchanged.
    EXPECT_FLOAT_EQ(game::EditorGrid::Snap(GetParam().value, GetParam().cell), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridSnap,
                         ::testing::Values(SnapCase{"TwoAndAHalf", 2.5f, 1, 2},
                                           SnapCase{"ThreeAndAHalf", 3.5f, 1, 4},
                                           SnapCase{"MinusTwoAndAHalf", -2.5f, 1, -2},
                                           SnapCase{"HalfCellsHalfway", 0.75f, 0.5f, 1},
                                           SnapCase{"HalfCellsNearest", 1.2f, 0.5f, 1},
                                           SnapCase{"BigCells", 5.9f, 4, 4},
                                           SnapCase{"NoCellLeavesIt", 2.3f, 0, 2.3f},
                                           SnapCase{"NegativeCellLeavesIt", 2.3f, -1, 2.3f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(GridSnap, KeepsTheObjectOnTheGridEveryFrameAndItsDepth) {
    PlatformKit kit;
    auto& o = kit.AddObject("Sign", {2.5f, 3.5f, 7});
    o.AddComponent<game::EditorGrid>();
    kit.engine->RunFrame();
    // With the default cell size both halves go to the even number, 2.5 to 2 and 3.5 to 4, while
    // the depth of 7 stays. Exact comparison works because whole numbers this small are exact in a
    // float.
    EXPECT_TRUE(o.GetTransform().Position() == (engine::Vec3{2, 4, 7}));
    // A second move shows that the snap is applied again on later frames and not just once: -0.6
    // goes to -1 and 1.49 to 1.
    o.GetTransform().SetPosition({-0.6f, 1.49f, 7});
    kit.engine->RunFrame();
    EXPECT_TRUE(o.GetTransform().Position() == (engine::Vec3{-1, 1, 7}));
}

// --- the hint zone ---

TEST(HintZone, ShowsItsHintWhileTheHeroIsInside) {
    PlatformKit kit;
    auto& zone = kit.FromTemplate("HintJump", {5, 0});
    engine::GameObject* board = zone.GetComponent<game::HelpController>()->help;
    ASSERT_NE(board, nullptr);
    kit.engine->RunFrame();
    // The board must be hidden before the hero arrives, or seeing it later would prove nothing.
    EXPECT_FALSE(board->ActiveSelf());
    kit.PlaceHero({5, 0.5f});
    kit.engine->RunFrame();
    kit.engine->RunFrame();
    EXPECT_TRUE(board->ActiveSelf());
    kit.PlaceHero({-5, 0.5f});
    kit.engine->RunFrame();
    kit.engine->RunFrame();
    EXPECT_FALSE(board->ActiveSelf());
}

// The board stands clear of what would hide its words: a wall beside the zone and a coin above it
// push it to the nearest clear place; with nothing in the way it stays where the template put it.
struct HintPlaceCase {
    const char* name;
    std::vector<std::pair<engine::Vec2, bool>> things; // centre, and whether it is an item (else a wall)
    float expectX;                                     // where the board's middle ends up, zone at 5
    bool clear;
};
class HintPlacement : public ::testing::TestWithParam<HintPlaceCase> {};

TEST_P(HintPlacement, TheBoardMovesToTheNearestClearPlace) {
    const HintPlaceCase& c = GetParam();
    PlatformKit kit;
    for (const auto& [at, item] : c.things) {
        if (item) {
            kit.AddBox("Coin", "Item", at, {0.6f, 0.8f}, true);
        } else {
            kit.AddBox("Wall", "wall", at, {2, 8}, false);
        }
    }
    auto& zone = kit.FromTemplate("HintCling", {5, 0});
    auto* hint = zone.GetComponent<game::HelpController>();
    const float placedY = hint->help->GetTransform().Position().y;
    kit.engine->RunFrame();
    const engine::Vec3 board = hint->help->GetTransform().Position();
    EXPECT_FLOAT_EQ(board.x, c.expectX);
    EXPECT_GE(board.y, placedY - 1.0f - 1e-4f);
    EXPECT_LE(board.y, placedY + 1e-4f) << "never raised towards the HUD";
    EXPECT_EQ(hint->BoardCovered() == 0, c.clear);
}

INSTANTIATE_TEST_SUITE_P(
    Hints, HintPlacement,
    ::testing::Values(HintPlaceCase{"NothingInTheWay", {}, 5, true},
                      HintPlaceCase{"WallOnTheRight", {{{8.5f, 4}, false}}, 3, true},
                      HintPlaceCase{"WallOnTheLeft", {{{1.5f, 4}, false}}, 7, true},
                      HintPlaceCase{"CoinOverTheText", {{{6.5f, 3.6f}, true}}, 2, true},
                      HintPlaceCase{"WallsBothSides", {{{1, 4}, false}, {{9, 4}, false}}, 5, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HintZone, AHurtHeroIsNotShownItAndOneHurtInsideKeepsItShown) {
    PlatformKit kit;
    auto& zone = kit.FromTemplate("HintCling", {5, 0});
    engine::GameObject* board = zone.GetComponent<game::HelpController>()->help;
    kit.engine->RunFrame();
    kit.hero->Object().SetTag(std::string(game::GameFacts::HurtHeroTag));
    kit.PlaceHero({5, 0.5f});
    kit.engine->RunFrame();
    kit.engine->RunFrame();
    EXPECT_FALSE(board->ActiveSelf());

    kit.PlaceHero({-5, 0.5f});
    kit.engine->RunFrame();
    kit.hero->Object().SetTag(std::string(game::GameFacts::HeroTag));
    kit.PlaceHero({5, 0.5f});
    kit.engine->RunFrame();
    kit.engine->RunFrame();
    ASSERT_TRUE(board->ActiveSelf());
    kit.hero->Object().SetTag(std::string(game::GameFacts::HurtHeroTag));
    kit.PlaceHero({-5, 0.5f});
    kit.engine->RunFrame();
    kit.engine->RunFrame();
    EXPECT_TRUE(board->ActiveSelf()) << "only a \"Player\" leaving hides the hint";
}

// --- the level check ---

struct HazardCheckCase {
    const char* name;
    std::function<void(PlatformKit&)> place;
    std::string expect; // empty: no problem
};
void PrintTo(const HazardCheckCase& c, std::ostream* os) {
    *os << c.name;
}

// Stands at x 12, clear of the other hazards used below, and travels from y 1 to 4. The object is
// returned so that a case can spoil one thing about an otherwise valid crusher.
engine::GameObject& Crusher(PlatformKit& k) {
    auto& o = k.FromTemplate("Crusher", {12, 1});
    auto* c = o.GetComponent<game::RamieController>();
    c->minY = 1;
    c->maxY = 4;
    return o;
}

// Each faulty case breaks a single rule, because the test demands exactly one reported problem.
// The cases with an empty text show that the valid neighbour of a fault raises nothing.
const std::vector<HazardCheckCase> HazardChecks = {
    {"SawFromItsTemplate",
     [](PlatformKit& k) {
         k.FromTemplate("Saw", {3, 1});
     },
     ""},
    {"SawWithoutTrigger",
     [](PlatformKit& k) {
         k.AddObject("Placed", {3, 1}).AddComponent<game::SawController>();
     },
     "object 'Placed': has no trigger collider of its own"},
    {"AxeOnItsMount",
     [](PlatformKit& k) {
         HangAxe(k, {0, 6}, {0, 3});
     },
     ""},
    {"AxeWithoutFixedPoint",
     [](PlatformKit& k) {
         // Only fixedPoint is cleared; posLine keeps the mount, so no second problem is reported.
         HangAxe(k, {0, 6}, {0, 3}).fixedPoint = nullptr;
     },
     "field 'fixedPoint': no object is set"},
    {"AxeOnTopOfItsMount",
     [](PlatformKit& k) {
         // Axe and mount share one position, so there is neither a chain length nor a direction to
         // hang in.
         HangAxe(k, {0, 6}, {0, 6});
     },
     "the axe stands on its fixed point"},
    {"AxeHingedWithoutABody",
     [](PlatformKit& k) {
         auto& axe = HangAxe(k, {0, 6}, {0, 3});
         // The body stays on the axe but becomes kinematic, and a joint does not move a kinematic
         // body.
         axe.Object().GetComponent<engine::Rigidbody>()->bodyType = engine::Rigidbody::BodyType::Kinematic;
     },
     "its hinge needs a dynamic rigid body"},
    {"CrusherFromItsTemplate", [](PlatformKit& k) { Crusher(k); }, ""},
    {"CrusherUntagged", [](PlatformKit& k) { Crusher(k).SetTag("Untagged"); }, "must be tagged \"Ramie\""},
    {"CrusherRangeTooShort",
     [](PlatformKit& k) { Crusher(k).GetComponent<game::RamieController>()->maxY = 1.05f; },
     "field 'minY': minY must lie more than 0.1 below maxY"},
    {"FlowControllerMovesTheCrusher", [](PlatformKit& k) { k.control->ramie = &Crusher(k); },
     "object 'GameController': field 'ramie': points at the crusher"},
    {"CheckpointBesideTheHazards",
     [](PlatformKit& k) {
         Crusher(k);
         HangAxe(k, {0, 6}, {2, 4});
         k.FromTemplate("Saw", {6, 1});
         // Objects made from templates carry a "(Clone)" suffix, as the expected texts show, so
         // the checkpoint is given its plain name. At x 9 it stands between the saw at 6 and the
         // crusher at 12.
         k.FromTemplate("Checkpoint", {9, 0}).SetName("Checkpoint");
     },
     ""},
    {"CheckpointInACrushersShaft",
     [](PlatformKit& k) {
         Crusher(k);
         // The checkpoint stands at y 0, below the crusher's lowest position of 1, yet still
         // counts as within its reach.
         k.FromTemplate("Checkpoint", {12, 0}).SetName("Checkpoint");
     },
     "stands inside the reach of enemy 'Crusher(Clone)'"},
    {"CheckpointUnderTheFarSideOfASwing",
     [](PlatformKit& k) {
         // The axe starts 3 to the right of its mount and swings as far to the left, so the
         // checkpoint at x -2.5 is in danger although the axe is placed on the other side.
         HangAxe(k, {0, 6}, {3, 3});
         k.FromTemplate("Checkpoint", {-2.5f, 1.5f}).SetName("Checkpoint");
     },
     "stands inside the reach of enemy 'Axe(Clone)'"},
    {"GridOnAStillObject",
     [](PlatformKit& k) {
         k.AddObject("Placed", {1, 1}).AddComponent<game::EditorGrid>();
     },
     ""},
    {"GridOnALift",
     [](PlatformKit& k) {
         auto& o = k.AddObject("Placed", {1, 2});
         // The lift would move the object while the grid pulls it back to a cell each frame, so
         // the two cannot share one object.
         auto* lift = o.AddComponent<game::Translate>();
         lift->minY = 2;
         lift->maxY = 4;
         o.AddComponent<game::EditorGrid>();
     },
     "its Translate moves it"},
    {"GridUnderAMovingBody",
     [](PlatformKit& k) {
         auto& o = k.AddObject("Cart", {1, 2});
         o.AddComponent<engine::Rigidbody>();
         // The grid sits on a child with no body of its own; the check has to look up to the
         // parent to find what moves it.
         k.scene->CreateObject("Placed", &o).AddComponent<game::EditorGrid>();
     },
     "its Rigidbody on its parent 'Cart' moves it"},
    {"GridOnAHingedObject",
     [](PlatformKit& k) {
         auto& o = k.AddObject("Placed", {1, 2});
         o.AddComponent<engine::HingeJoint>();
         o.AddComponent<game::EditorGrid>();
     },
     "its HingeJoint moves it"},
    {"GridWithoutCells",
     [](PlatformKit& k) {
         // Only the cell size is spoilt; the same still object with the default size passes above.
         k.AddObject("Placed", {1, 1}).AddComponent<game::EditorGrid>()->cell_size = 0;
     },
     "field 'cell_size': the grid's cell size must be a positive number"},
    {"HintFromItsTemplate",
     [](PlatformKit& k) {
         k.FromTemplate("HintStomp", {3, 0});
     },
     ""},
    {"HintWithoutHint",
     [](PlatformKit& k) {
         k.FromTemplate("HintStomp", {3, 0}).GetComponent<game::HelpController>()->help = nullptr;
     },
     "field 'help': no object is set"},
    {"HintShownFromTheStart",
     [](PlatformKit& k) {
         // The template's board starts hidden, so it has to be switched on to make the fault.
         k.FromTemplate("HintFire", {3, 0}).GetComponent<game::HelpController>()->help->SetActive(true);
     },
     "field 'help': the hint 'Board' starts shown"},
    {"HintThatIsTheZone",
     [](PlatformKit& k) {
         auto& zone = k.FromTemplate("HintFire", {3, 0});
         // Hiding such a hint would switch off the very zone that has to show it.
         zone.GetComponent<game::HelpController>()->help = &zone;
     },
     "the hint is the zone itself or holds it"},
    {"AmbushWithItsAmbusherHidden",
     [](PlatformKit& k) {
         // The ambusher's template starts inactive, which is what the zone needs in order to wake
         // it.
         k.FromTemplate("AmbushZone", {3, 0}).GetComponent<game::ActiveAmazingMonster>()->amazingMonster =
             &k.FromTemplate("Ambusher", {9, 0});
     },
     ""},
    {"AmbushWithItsAmbusherAwake",
     [](PlatformKit& k) {
         auto& monster = k.FromTemplate("Ambusher", {9, 0});
         monster.SetActive(true);
         k.FromTemplate("AmbushZone", {3, 0}).GetComponent<game::ActiveAmazingMonster>()->amazingMonster =
             &monster;
     },
     "field 'amazingMonster': the ambusher 'Ambusher(Clone)' starts awake"},
    {"AmbushWakingSomethingElse",
     [](PlatformKit& k) {
         auto& other = k.AddObject("Crate", {9, 0});
         // Switched off so that being awake is not the fault; all that is left to report is that a
         // crate is no ambusher.
         other.SetActive(false);
         k.FromTemplate("AmbushZone", {3, 0}).GetComponent<game::ActiveAmazingMonster>()->amazingMonster =
             &other;
     },
     "'Crate' is no ambusher"},
};

class HazardPlacement : public ::testing::TestWithParam<HazardCheckCase> {};

TEST_P(HazardPlacement, ReportsWhatMakesItUnusable) {
    const HazardCheckCase& c = GetParam();
    PlatformKit kit;
    // No frame runs between placing and checking, so the check sees the objects as a level would
    // first hold them.
    c.place(kit);
    std::vector<std::string> problems;
    engine::PlacementCheck("Level31.tmj", problems).Run(*kit.scene);
    if (c.expect.empty()) {
        // GoogleTest evaluates the message only when the expectation fails, and then the list
        // holds at least one problem, so front has something to return.
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    ASSERT_EQ(problems.size(), 1u) << problems.front();
    // Only a part of the message is compared, so the text around it may change without breaking
    // the case.
    EXPECT_NE(problems[0].find(c.expect), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(Hazards, HazardPlacement, ::testing::ValuesIn(HazardChecks),
                         [](const auto& p) { return std::string(p.param.name); });
