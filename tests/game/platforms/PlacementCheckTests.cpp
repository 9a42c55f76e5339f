#include "PlatformKit.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "game/platforms/BridgeControl.hpp"
#include "game/platforms/BrigdeController.hpp"
#include "game/platforms/LineRendererControl.hpp"
#include "game/platforms/RopeChainController.hpp"
#include "game/platforms/RopeController.hpp"
#include "game/platforms/ScaleControl.hpp"
#include "game/platforms/SpringController.hpp"
#include "game/platforms/SpringJointController.hpp"
#include "game/platforms/Translate.hpp"
#include "game/platforms/TranslateControl.hpp"
#include "game/rules/RotateControl.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Builds one placed platform in the kit's scene; the check must report `expect` (empty: nothing).
struct CheckCase {
    // Also becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::function<void(PlatformKit&)> place;
    // A part of the message is enough, as in "it has 0"; the test searches for it and does not
    // compare the whole text.
    std::string expect;
};
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixed name matters: some expected messages quote 'Placed', and one row looks the object up
// by it.
engine::GameObject& Placed(PlatformKit& kit, engine::Vec3 at = {0, 3}) {
    return kit.AddObject("Placed", at);
}

// Tag and trigger are both needed to count as a "Bridge" trigger; a row below has the tag on a
// solid collider and expects no report.
void AddBridgeTrigger(engine::GameObject& o) {
    o.SetTag("Bridge");
    o.AddComponent<engine::BoxCollider>()->SetTrigger(true);
}

void Path(PlatformKit& kit, int points) {
    auto* path = Placed(kit).AddComponent<game::RopeChainController>();
    for (int i = 0; i < points; ++i) {
        path->listPoint.push_back(&kit.AddObject("Point", {static_cast<float>(i), 3}));
    }
}

// With bounds 2 and 6, the rows use y = 2 and 6 for a usable lift, 4 for one strictly between them
// and 1 for one outside.
void Lift(PlatformKit& kit, float y) {
    auto* lift = Placed(kit, {0, y}).AddComponent<game::Translate>();
    lift->minY = 2;
    lift->maxY = 6;
}

void Stretcher(PlatformKit& kit, float scale) {
    auto& o = Placed(kit);
    o.GetTransform().SetLocalScale({scale, 1, 1});
    auto* s = o.AddComponent<game::ScaleControl>();
    s->scaleMin = 1;
    s->scaleMax = 2;
}

// The trigger sits two levels down, on a child of a child, so the check has to search the whole
// subtree and not just the direct children. The message names the object that has the trigger.
void RotatorWithBridgeChild(PlatformKit& kit) {
    auto& o = Placed(kit);
    o.AddComponent<game::RotateControl>();
    auto& arm = kit.scene->CreateObject("Arm", &o);
    AddBridgeTrigger(kit.scene->CreateObject("Seat", &arm));
}

const std::vector<CheckCase> Cases = {
    {"PathWithTwoPoints", [](PlatformKit& k) { Path(k, 2); }, ""},
    {"PathWithOnePoint", [](PlatformKit& k) { Path(k, 1); },
     "object 'Placed': field 'listPoint': a path needs at least two waypoints, it has 1"},
    {"PathWithNoPoint", [](PlatformKit& k) { Path(k, 0); }, "it has 0"},
    {"PathWithAnEmptyPoint",
     [](PlatformKit& k) {
         // Two waypoints satisfy the count, so the cleared one is the only thing left to report.
         Path(k, 2);
         k.scene->FindObjectOfType<game::RopeChainController>()->listPoint[1] = nullptr;
     },
     "field 'listPoint': waypoint 1 is not set"},
    {"LiftAtItsBottom", [](PlatformKit& k) { Lift(k, 2); }, ""},
    {"LiftAtItsTop", [](PlatformKit& k) { Lift(k, 6); }, ""},
    {"LiftBetweenItsBounds", [](PlatformKit& k) { Lift(k, 4); },
     "field 'minY': the lift starts strictly between"},
    {"LiftBelowItsBounds", [](PlatformKit& k) { Lift(k, 1); }, "field 'minY': the lift stands outside"},
    {"LiftBoundsReversed",
     [](PlatformKit& k) {
         // At y = 2 the lift is now also above maxY = 1, yet the test accepts a single problem:
         // reversed bounds must be reported without a second message about where the lift stands.
         Lift(k, 2);
         k.scene->FindObjectOfType<game::Translate>()->maxY = 1;
     },
     "field 'minY': minY is above maxY"},
    {"ShuttleOutsideItsBounds",
     [](PlatformKit& k) {
         auto* s = Placed(k, {9, 3}).AddComponent<game::TranslateControl>();
         s->minX = 0;
         s->maxX = 4;
     },
     "field 'minX': the shuttle stands outside"},
    {"StretcherAtItsBound", [](PlatformKit& k) { Stretcher(k, 1); }, ""},
    {"StretcherBetweenItsBounds", [](PlatformKit& k) { Stretcher(k, 1.5f); },
     "field 'scaleMin': the platform's scale starts strictly between"},
    {"StretcherBoundsReversed",
     [](PlatformKit& k) {
         // As with the lift, the scale of 1 also lies above the new maximum of 0.5, and only the
         // reversed bounds may be reported.
         Stretcher(k, 1);
         k.scene->FindObjectOfType<game::ScaleControl>()->scaleMax = 0.5f;
     },
     "field 'scaleMin': scaleMin is above scaleMax"},
    {"RotatorAlone", [](PlatformKit& k) { Placed(k).AddComponent<game::RotateControl>(); }, ""},
    {"RotatorCarryingABridgeTrigger", RotatorWithBridgeChild,
     "object 'Placed': it rotates and carries a \"Bridge\" trigger on 'Seat'"},
    {"StretcherThatIsABridge",
     [](PlatformKit& k) {
         // Starting at a bound keeps the scale check quiet, so the "Bridge" trigger is the only
         // problem.
         Stretcher(k, 1);
         AddBridgeTrigger(*k.scene->Find("Placed"));
     },
     "it scales and carries a \"Bridge\" trigger on itself"},
    {"SpringPadThatIsABridge",
     [](PlatformKit& k) {
         // A spring pad squashes its own scale, so it falls under the same rule as the stretcher.
         auto& o = Placed(k);
         o.AddComponent<game::SpringController>();
         AddBridgeTrigger(o);
     },
     "it scales and carries a \"Bridge\" trigger"},
    {"RotatorWithASolidBridgeTaggedPart",
     [](PlatformKit& k) {
         auto& o = Placed(k);
         o.AddComponent<game::RotateControl>();
         o.SetTag("Bridge");
         o.AddComponent<engine::BoxCollider>();
     },
     ""},
    {"SwingWithoutItsEnd",
     [](PlatformKit& k) { Placed(k).AddComponent<game::BridgeControl>()->startPos = &k.AddObject("A", {}); },
     "field 'endPos': no object is set"},
    {"HangingLampWithoutAnchor",
     [](PlatformKit& k) { Placed(k).AddComponent<game::SpringJointController>()->isNormal = true; },
     "field 'posLine': no object is set"},
    {"HangingLampNeedsNoPath",
     [](PlatformKit& k) {
         // listPoint stays empty on purpose: with isNormal set the object hangs still, so only the
         // anchor is required.
         auto* hang = Placed(k).AddComponent<game::SpringJointController>();
         hang->isNormal = true;
         hang->posLine = &k.AddObject("Anchor", {0, 9});
     },
     ""},
    {"RopeLineWithoutAnchor", [](PlatformKit& k) { Placed(k).AddComponent<game::LineRendererControl>(); },
     "field 'posLine': no object is set"},
    {"RopeBridgeWithoutRope",
     [](PlatformKit& k) {
         // The zone is supplied so that the unset rope is the single problem; the next row does
         // the reverse.
         auto& o = Placed(k);
         o.AddComponent<engine::BoxCollider>()->SetTrigger(true);
         o.AddComponent<game::RopeController>();
     },
     "field 'rope': no object is set"},
    {"RopeBridgeWithoutZone",
     [](PlatformKit& k) {
         auto* bridge = Placed(k).AddComponent<game::RopeController>();
         // The rope's own collider is a trigger too, but it belongs to another object and must not
         // be taken for the zone.
         bridge->rope = &k.AddBox("Rope", "Untagged", {0, 3}, {4, 0.2f}, true);
     },
     "needs a trigger collider as the zone"},
    {"SinkingPlatformWithoutTrigger",
     [](PlatformKit& k) {
         auto& o = Placed(k);
         // This collider is solid, which shows that having a collider is not enough.
         o.AddComponent<engine::BoxCollider>();
         o.AddComponent<game::BrigdeController>();
     },
     "a sinking platform needs a trigger collider"},
};

class PlatformPlacement : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PlatformPlacement, ReportsWhatMakesItUnusable) {
    const CheckCase& c = GetParam();
    PlatformKit kit;
    c.place(kit);
    std::vector<std::string> problems;
    engine::PlacementCheck("Level7.tmj", problems).Run(*kit.scene);
    if (c.expect.empty()) {
        // The streamed message is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    // Exactly one problem is required, so a row also fails when its scene sets off a second
    // report. As an ASSERT it also stops the test before problems[0] is read from an empty list.
    ASSERT_EQ(problems.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the level's file name.
    EXPECT_EQ(problems[0].rfind("Level7.tmj: ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(c.expect), std::string::npos) << problems[0];
}

// Each entry of Cases becomes a test of its own, so adding a row is all a new case needs.
INSTANTIATE_TEST_SUITE_P(Platforms, PlatformPlacement, ::testing::ValuesIn(Cases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
