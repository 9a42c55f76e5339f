#include "RenderTestKit.hpp"

#include "engine/render/Animator.hpp"
#include "engine/render/AssetError.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace engine;

namespace {

TransformTrack Track(std::string target, AnimatedProperty property, std::vector<TransformKey> keys,
                     int components = 2) {
    TransformTrack t;
    t.target = std::move(target);
    t.property = property;
    t.components = components;
    t.keys = std::move(keys);
    return t;
}

// (0, 0) at 0 s, (0, 1) at 0.5 s, (2, 1) at 1 s.
const TransformTrack Path = Track("", AnimatedProperty::Position, {{0, {0, 0}}, {0.5f, {0, 1}}, {1, {2, 1}}});

struct SampleCase {
    const char* what;
    float time;
    Vec3 expected;
};
void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.what;
}

class KeyedSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(KeyedSample, FollowsTheKeysInStraightLines) {
    const Vec3 v = Path.Sample(GetParam().time);
    EXPECT_NEAR(v.x, GetParam().expected.x, 1e-5f);
    EXPECT_NEAR(v.y, GetParam().expected.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyedSample,
    ::testing::Values(SampleCase{"BeforeTheFirstKey", -1, {0, 0}}, SampleCase{"AtTheFirstKey", 0, {0, 0}},
                      SampleCase{"HalfwayToTheSecond", 0.25f, {0, 0.5f}},
                      SampleCase{"AtTheMiddleKey", 0.5f, {0, 1}},
                      SampleCase{"HalfwayToTheLast", 0.75f, {1, 1}}, SampleCase{"AtTheLastKey", 1, {2, 1}},
                      SampleCase{"PastTheLastKey", 3, {2, 1}}),
    [](const ::testing::TestParamInfo<SampleCase>& c) { return std::string(c.param.what); });

// "bob" loops the object's x/y along Path and swings its child "arm" from 0 to 90 degrees; "attack"
// (on isAttack, not looping) raises the object from y 0 to 3 in 0.6 s and goes back to "bob" once
// its keys have played; "grow" (on the trigger toGrow) scales the object, then "still" keys nothing.
std::shared_ptr<AnimatorController> BossController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("isAttack", AnimatorParameterType::Bool)
        .AddParameter("toGrow", AnimatorParameterType::Trigger)
        .AddState("bob", {})
        .AddState("attack", {}, 10, false)
        .AddState("grow", {}, 10, false)
        .AddState("still", {})
        .AddTransition("bob", "attack", {"isAttack"})
        .AddTransition("attack", "bob", {"!isAttack"}, 1.0f)
        .AddTransition("any", "grow", {"toGrow"})
        .AddTransition("grow", "still", {}, 1.0f)
        .AddTrack("bob", Path)
        .AddTrack("bob", Track("arm", AnimatedProperty::Rotation, {{0, {0, 0, 0}}, {1, {0, 0, 90}}}))
        .AddTrack("attack", Track("", AnimatedProperty::Position, {{0, {0, 0}}, {0.6f, {0, 3}}}))
        .AddTrack("grow", Track("", AnimatedProperty::Scale, {{0, {1, 1}}, {0.5f, {2, 3}}}));
    return c;
}

struct KeyedKit : RenderTestKit {
    GameObject* boss = nullptr;
    GameObject* arm = nullptr;
    Animator* animator = nullptr;

    KeyedKit() {
        boss = &Object("boss", {0, 0, 5});
        arm = &Object("arm");
        arm->SetParent(boss, false);
        animator = boss->AddComponent<Animator>();
        animator->SetController(BossController());
    }
    Vec3 Pos() const { return boss->GetTransform().LocalPosition(); }
    float ArmDegrees() const {
        const Quat q = arm->GetTransform().LocalRotation();
        return 2 * std::atan2(q.z, q.w) * 180 / 3.14159265f;
    }
};

TEST(AnimatorKeys, MoveTheObjectAndItsChildrenAndLoop) {
    KeyedKit kit;
    kit.Frames(30); // 0.5 s
    EXPECT_NEAR(kit.Pos().x, 0, 1e-3f);
    EXPECT_NEAR(kit.Pos().y, 1, 1e-3f);
    EXPECT_EQ(kit.Pos().z, 5) << "two-number keys leave z alone";
    EXPECT_NEAR(kit.ArmDegrees(), 45, 0.1f);
    kit.Frames(15); // 0.75 s
    EXPECT_NEAR(kit.Pos().x, 1, 1e-3f);
    kit.Frames(30); // 1.25 s: a quarter into the second pass
    EXPECT_NEAR(kit.Pos().x, 0, 1e-3f);
    EXPECT_NEAR(kit.Pos().y, 0.5f, 1e-3f);
    EXPECT_NEAR(kit.ArmDegrees(), 22.5f, 0.1f);

    // Paused game time holds the pose.
    kit.context.time.timeScale = 0;
    kit.Frames(20);
    EXPECT_NEAR(kit.Pos().y, 0.5f, 1e-3f);
}

TEST(AnimatorKeys, ASwitchStartsTheNewClipAtItsFirstKeyAndLeavesUnkeyedPropertiesAsTheyWere) {
    KeyedKit kit;
    kit.Frames(45); // bob at 0.75 s: (1, 1), arm at 67.5 degrees
    kit.animator->SetBool("isAttack", true);
    kit.Frames(1);
    ASSERT_EQ(kit.animator->CurrentState(), "attack");
    EXPECT_NEAR(kit.Pos().y, 0, 1e-3f);
    // The bob played on to 46 frames on the frame it was left; the attack does not key the arm.
    EXPECT_NEAR(kit.ArmDegrees(), 69, 0.1f);
    kit.Frames(18); // 0.3 s
    EXPECT_NEAR(kit.Pos().y, 1.5f, 1e-3f);
    kit.Frames(30); // past its last key: it holds there and waits for isAttack to drop
    EXPECT_EQ(kit.animator->CurrentState(), "attack");
    EXPECT_NEAR(kit.Pos().y, 3, 1e-3f);
    kit.animator->SetBool("isAttack", false);
    kit.Frames(1);
    EXPECT_EQ(kit.animator->CurrentState(), "bob") << "a clip of keys alone lasts until its last key";
    EXPECT_NEAR(kit.Pos().y, 0, 1e-3f);

    kit.animator->SetTrigger("toGrow");
    kit.Frames(40);
    EXPECT_EQ(kit.animator->CurrentState(), "still");
    EXPECT_NEAR(kit.boss->GetTransform().LocalScale().x, 2, 1e-3f);
    EXPECT_NEAR(kit.boss->GetTransform().LocalScale().y, 3, 1e-3f);
}

TEST(AnimatorKeys, AMissingChildIsSkippedWithOneDebugLine) {
    KeyedKit kit;
    kit.arm->GetTransform().SetParent(nullptr);
    kit.context.log.Clear();
    kit.Frames(30);
    EXPECT_NEAR(kit.Pos().y, 1, 1e-3f) << "the object's own keys still play";
    EXPECT_EQ(kit.ArmDegrees(), 0);
    int lines = 0;
    for (const std::string& line : kit.context.log.Lines()) {
        lines += line.find("no child 'arm'") != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
}

TEST(AnimatorKeys, LoadFromAControllerFile) {
    RenderTestKit kit;
    kit.dir.Write("animators/boss.json", R"({
      "states": [{"name": "idle", "frames": ["hero/idle/0"], "tracks": [
        {"property": "position", "keys": [[0, 1, 2, 3], [1, 1, 4, 3]]},
        {"target": "arm", "property": "rotation", "keys": [[0, 0], [1, 90]]},
        {"target": "arm", "property": "scale", "keys": [[0, -1, 1]]}
      ]}]
    })");
    GameObject& boss = kit.Object("boss");
    GameObject& arm = kit.Object("arm");
    arm.SetParent(&boss, false);
    auto* anim = boss.AddComponent<Animator>();
    anim->controller = "boss";
    kit.Frames(30);
    ASSERT_NE(anim->Controller(), nullptr);
    EXPECT_FLOAT_EQ(anim->Controller()->States()[0].Length(), 1);
    EXPECT_NEAR(boss.GetTransform().LocalPosition().y, 3, 1e-3f);
    EXPECT_EQ(boss.GetTransform().LocalPosition().z, 3);
    const Quat q = arm.GetTransform().LocalRotation();
    EXPECT_NEAR(q.z, std::sin(3.14159265f / 8), 1e-3f);
    EXPECT_EQ(arm.GetTransform().LocalScale().x, -1);
}

} // namespace

namespace {

// Relative keys move an object about the pose it was given after it was made (a template placed in
// a level), read on the animator's first frame.
TEST(AnimatorKeys, RelativeKeysMoveAboutThePlacedPose) {
    RenderTestKit kit;
    auto c = std::make_shared<AnimatorController>();
    c->AddState("hover", {});
    TransformTrack up = Track("", AnimatedProperty::Position, {{0, {0, 0}}, {1, {0, 2}}});
    up.relative = true;
    TransformTrack grow = Track("", AnimatedProperty::Scale, {{0, {1, 1}}, {1, {2, 2}}});
    grow.relative = true;
    c->AddTrack("hover", up).AddTrack("hover", grow);
    GameObject& boss = kit.Object("boss");
    boss.AddComponent<Animator>()->SetController(c);
    boss.GetTransform().SetPosition(Vec3{10, 5, 0}); // placed after it was made
    boss.GetTransform().SetLocalScale({-1, 1, 1});   // and mirrored
    kit.Frames(30);
    EXPECT_NEAR(boss.GetTransform().Position().x, 10, 1e-3f);
    EXPECT_NEAR(boss.GetTransform().Position().y, 6, 1e-3f);
    EXPECT_NEAR(boss.GetTransform().LocalScale().x, -1.5f, 1e-3f);
    kit.Frames(60); // looped: half into its second pass, measured from the same placed pose
    EXPECT_NEAR(boss.GetTransform().Position().y, 6, 1e-3f);
}

} // namespace
