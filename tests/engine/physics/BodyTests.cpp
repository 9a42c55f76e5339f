/*
 * Builds small worlds with PhysicsTestKit, steps them at a fixed 0.02 and compares bodies and
 * transforms with values worked out by hand. Data runs both ways: changes made to a Rigidbody or
 * Transform are taken up by the next step, and the step writes the new pose back to the object.
 * The tests therefore set something up, step a known number of times and then read the result,
 * which makes the step count part of each expected number.
 */
#include "PhysicsTestKit.hpp"

#include <gtest/gtest.h>

#include <ostream>

using namespace engine;

namespace {

struct ForceCase {
    const char* name;
    float mass;
    Vec2 boxSize;
    float density;
    Vec2 force;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw
// bytes, so it has to stay in the namespace of ForceCase.
void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

class ForceMode : public ::testing::TestWithParam<ForceCase> {};

// The velocity change is force × step ÷ mass, for one step only, whatever the collider's size and density.
TEST_P(ForceMode, ChangesVelocityByForceTimesStepOverMassOnce) {
    const ForceCase& fc = GetParam();
    PhysicsTestKit kit;
    GameObject& o = kit.Object("body", {0, 10});
    // Gravity scale 0 leaves the force as the sole cause of a velocity change.
    Rigidbody& rb = kit.Body(o, 0);
    rb.mass = fc.mass;
    kit.Box(o, fc.boxSize).density = fc.density;
    // This step comes before AddForce so that the force meets a body already in the world; a force
    // added earlier has its own test below.
    kit.Steps(1);

    rb.AddForce(fc.force);
    kit.Steps(1);
    // For heavyBigBox this is 400 × 0.02 ÷ 2 = 4. Its area times density would be 9 × 5 = 45, so a
    // mass taken from the shape would miss by far.
    Vec2 expected = fc.force * static_cast<float>(kit.Dt()) / fc.mass;
    EXPECT_NEAR(rb.Velocity().x, expected.x, 1e-5f);
    EXPECT_NEAR(rb.Velocity().y, expected.y, 1e-5f);

    kit.Steps(3);
    EXPECT_NEAR(rb.Velocity().x, expected.x, 1e-5f) << "the force must not be applied again";
    EXPECT_NEAR(rb.Velocity().y, expected.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForceMode,
                         ::testing::Values(ForceCase{"unit", 1, {1, 1}, 1, {350, 50}},
                                           ForceCase{"heavyBigBox", 2, {3, 3}, 5, {0, 400}},
                                           ForceCase{"lightDenseBox", 0.5f, {0.2f, 0.4f}, 20, {-300, 0}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(Force, AddedBeforeTheBodyExistsActsOnItsFirstStep) {
    PhysicsTestKit kit;
    GameObject& o = kit.scene->CreateObjectDeferred("late");
    Rigidbody* rb = o.AddComponent<Rigidbody>();
    rb->gravityScale = 0;
    // The object is still under construction here, so the force has to be kept until the body is
    // created. With a mass of 1 it then gives 300 × 0.02 = 6.
    rb->AddForce({0, 300});
    kit.scene->FinishConstruction(o);
    kit.Steps(1);
    EXPECT_NEAR(rb->Velocity().y, 300 * 0.02f, 1e-5f);
}

class GravityScale : public ::testing::TestWithParam<float> {};

TEST_P(GravityScale, VelocityGrowsByGravityTimesScaleEachStep) {
    PhysicsTestKit kit;
    GameObject& o = kit.Object("body", {0, 100});
    Rigidbody& rb = kit.Body(o, GetParam());
    kit.Circle(o, 0.5f);
    constexpr int steps = 25;
    kit.Steps(steps);
    // 25 steps make 0.5 s, so scale 1 ends at -4.905 after falling 9.81 × 0.0004 × 325 = 1.275.
    // The continuous formula would give 1.226, outside the tolerance.
    float t = static_cast<float>(kit.Dt()) * steps;
    EXPECT_NEAR(rb.Velocity().y, -9.81f * GetParam() * t, 1e-3f);
    // Semi-implicit Euler: the fall is g·dt²·n(n+1)/2.
    float fall = 9.81f * GetParam() * static_cast<float>(kit.Dt() * kit.Dt()) * steps * (steps + 1) / 2;
    EXPECT_NEAR(o.GetTransform().Position().y, 100 - fall, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Scales, GravityScale, ::testing::Values(0.0f, 1.0f, 3.0f),
                         [](const testing::TestParamInfo<float>& p) {
                             // Test names may not contain a decimal point, hence the cast. It also
                             // drops the fraction, so adding a scale of 0.5 would produce Scale0 a
                             // second time.
                             return "Scale" + std::to_string(static_cast<int>(p.param));
                         });

TEST(Kinematic, IgnoresGravityAndForcesButFollowsItsVelocity) {
    PhysicsTestKit kit;
    GameObject& o = kit.Object("platform", {0, 5});
    Rigidbody& rb = kit.Body(o);
    rb.SetKinematic(true);
    kit.Box(o, {3, 0.5f});
    rb.AddForce({0, 1000});
    kit.Steps(10);
    EXPECT_EQ(rb.Velocity(), Vec2(0, 0));
    EXPECT_EQ(o.GetTransform().Position().XY(), Vec2(0, 5));

    // 50 steps are one second, so a velocity of 2 moves the platform by 2.
    rb.SetVelocity({2, 0});
    kit.Steps(50);
    EXPECT_NEAR(o.GetTransform().Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(o.GetTransform().Position().y, 5.0f, 1e-6f);

    // The force of 1000 given while kinematic must be gone by now: had it been kept, it would
    // outweigh gravity and send the body up.
    rb.SetKinematic(false);
    rb.SetVelocity({0, 0});
    kit.Steps(1);
    EXPECT_LT(rb.Velocity().y, 0) << "dynamic again, gravity acts";
}

TEST(Kinematic, MovePositionArrivesInOneStepAndPushesWhatIsInTheWay) {
    PhysicsTestKit kit;
    GameObject& p = kit.Object("pusher", {0, 0});
    Rigidbody& rb = kit.Body(p);
    rb.SetKinematic(true);
    kit.Box(p, {1, 1});
    GameObject& crate = kit.Object("crate", {1.2f, 0});
    kit.Body(crate, 0).fixedRotation = true;
    kit.Box(crate, {1, 1});
    kit.Steps(1);
    // The pusher's right face goes from 0.5 to 1.0 while the crate's left face is at 0.7, so they
    // end up overlapping by 0.3. The crate is then pushed out over the following step.
    rb.MovePosition({0.5f, 0});
    kit.Steps(1);
    EXPECT_NEAR(p.GetTransform().Position().x, 0.5f, 1e-5f);
    // The velocity needed to arrive must not linger, or the pusher would drift on past its target.
    EXPECT_EQ(rb.Velocity(), Vec2(0, 0));
    kit.Steps(1);
    EXPECT_GT(crate.GetTransform().Position().x, 1.25f);
}

TEST(Teleport, SettingThePositionMovesTheBodyBeforeTheNextStep) {
    PhysicsTestKit kit;
    GameObject& o = kit.Object("hero", {0, 0});
    Rigidbody& rb = kit.Body(o, 0);
    kit.Circle(o, 0.5f);
    rb.SetVelocity({1, 0});
    kit.Steps(5);
    // The next step has to start from here: 20 plus one step at velocity 1 is 20.02. If the step
    // overwrote the transform with the old body pose, the hero would be back near 0.12.
    o.GetTransform().SetPosition(Vec2{20, 3});
    kit.Steps(1);
    EXPECT_NEAR(rb.Position().x, 20.02f, 1e-4f);
    EXPECT_NEAR(o.GetTransform().Position().x, 20.02f, 1e-4f);
    EXPECT_NEAR(o.GetTransform().Position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(rb.Velocity().x, 1.0f, 1e-5f) << "a teleport keeps the velocity";
}

TEST(Teleport, MovingTheParentCarriesStaticAndDynamicChildren) {
    PhysicsTestKit kit;
    GameObject& platform = kit.Object("platform", {0, 0});
    GameObject& wall = kit.Object("wall", {5, 0}, &platform);
    kit.Box(wall, {1, 1});
    GameObject& rider = kit.Object("rider", {0, 2}, &platform);
    Rigidbody& rb = kit.Body(rider, 0);
    kit.Circle(rider, 0.25f);
    rb.SetVelocity({1, 0});
    kit.Steps(1);

    for (int i = 0; i < 10; ++i) {
        // Only the parent is moved. The wall has a collider and no body, the rider has a dynamic
        // body, and both must be carried in the physics world as well as in the transforms.
        platform.GetTransform().Translate({0.1f, 0, 0});
        kit.Steps(1);
    }
    // Ten carried moves of 0.1 plus eleven steps of its own velocity.
    EXPECT_NEAR(rider.GetTransform().Position().x, 1.0f + 11 * 0.02f, 1e-4f);
    EXPECT_NEAR(rb.Position().x, rider.GetTransform().Position().x, 1e-5f);
    // The wall was carried from x 5 to 6, so its near face is at 5.5. The ray runs along y 0 and
    // passes below the rider at y 2.
    RaycastHit hit = kit.World().Raycast({0, 0}, {1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object, &wall);
    EXPECT_NEAR(hit.point.x, 6.0f - 0.5f, 1e-4f);
}

TEST(Teleport, AParentBodyCarriesAChildBodyInTheSameStep) {
    PhysicsTestKit kit;
    GameObject& platform = kit.Object("platform", {0, 0});
    Rigidbody& prb = kit.Body(platform);
    prb.SetKinematic(true);
    prb.SetVelocity({2, 0});
    GameObject& rider = kit.Object("rider", {0, 2}, &platform);
    Rigidbody& rb = kit.Body(rider, 0);
    kit.Circle(rider, 0.25f);
    // The rider's own velocity is purely vertical, so its 0.4 in x comes entirely from the parent
    // (2 × 10 × 0.02), while y gains 0.2 by itself.
    rb.SetVelocity({0, 1});
    kit.Steps(10);
    EXPECT_NEAR(platform.GetTransform().Position().x, 0.4f, 1e-4f);
    EXPECT_NEAR(rider.GetTransform().Position().x, 0.4f, 1e-4f);
    EXPECT_NEAR(rider.GetTransform().Position().y, 2.2f, 1e-4f);
    EXPECT_NEAR(rb.Position().x, 0.4f, 1e-4f) << "the body follows its carried object";
}

TEST(Facing, AHalfTurnAboutTheVerticalAxisSurvivesTheWriteBack) {
    PhysicsTestKit kit;
    kit.Floor();
    GameObject& hero = kit.Object("hero", {0, 3});
    hero.GetTransform().SetRotation(Quat::Euler(0, 180, 0));
    kit.Body(hero).fixedRotation = true;
    kit.Circle(hero, 0.5f);
    kit.Steps(100);
    EXPECT_NEAR(hero.GetTransform().Position().y, 0.5f, 0.02f);
    // Compared exactly: the body is simulated in the plane and cannot turn, so writing its pose
    // back must leave the half turn untouched.
    EXPECT_EQ(hero.GetTransform().Rotation(), Quat::Euler(0, 180, 0).Normalized());
    EXPECT_TRUE(hero.GetTransform().Rotation().FacesLeft());
}

TEST(Facing, ASpinningBodyKeepsItsMirroringAndTurnsItsObject) {
    PhysicsTestKit kit;
    GameObject& wheel = kit.Object("wheel", {0, 0});
    wheel.GetTransform().SetRotation(Quat::Euler(0, 180, 0));
    Rigidbody& rb = kit.Body(wheel, 0);
    // Damping would slow the spin; without it 90 degrees per second for 50 steps gives a full 90
    // degrees.
    rb.angularDamping = 0;
    kit.Circle(wheel, 0.5f);
    rb.SetAngularVelocity(90);
    kit.Steps(50);
    const Transform& t = wheel.GetTransform();
    EXPECT_NEAR(Pose2::BodyAngle(t) * Rad2Deg, 90.0f, 0.05f);
    // Turned a quarter: up points left; still mirrored: the x axis points down, not up.
    EXPECT_NEAR(t.Up().x, -1.0f, 1e-3f);
    EXPECT_NEAR(t.Right().y, -1.0f, 1e-3f);
}

TEST(Compound, AChildColliderJoinsTheParentBodyAtItsOffset) {
    PhysicsTestKit kit;
    kit.Floor();
    GameObject& cart = kit.Object("cart", {0, 5});
    Rigidbody& rb = kit.Body(cart);
    rb.fixedRotation = true;
    rb.mass = 3;
    // The position is in world space: the wheel sits one below the cart, so with radius 0.5 it
    // comes to rest with the cart at 1.5.
    GameObject& wheel = kit.Object("wheel", {0, 4}, &cart);
    kit.Circle(wheel, 0.5f);
    kit.Record(cart);
    kit.Record(wheel);
    kit.Steps(150);
    EXPECT_NEAR(cart.GetTransform().Position().y, 1.5f, 0.02f);
    // The floor and the cart; the wheel adds no body of its own. Its contact is reported to the
    // wheel and to the cart that owns the body.
    EXPECT_EQ(kit.World().BodyCount(), 2);
    EXPECT_EQ(kit.TakeEvents(), (std::vector<std::string>{"wheel +solid floor", "cart +solid floor"}));
    rb.AddForce({0, 300});
    kit.Steps(1);
    EXPECT_NEAR(rb.Velocity().y, 300 * 0.02f / 3 - 9.81f * 0.02f, 1e-3f)
        << "mass is the body's, not the shape's";
}

TEST(Compound, ARigidbodyAddedLaterTakesOverTheStaticCollider) {
    PhysicsTestKit kit;
    kit.Floor();
    GameObject& enemy = kit.Object("enemy", {0, 2});
    kit.Box(enemy, {1, 1});
    kit.Steps(10);
    // Exact, because a collider without a Rigidbody is static and gravity must not move it at all.
    EXPECT_EQ(enemy.GetTransform().Position().y, 2.0f);
    Rigidbody* rb = enemy.AddComponent<Rigidbody>();
    kit.Steps(100);
    EXPECT_NEAR(enemy.GetTransform().Position().y, 0.5f, 0.05f);

    rb->SetEnabled(false);
    enemy.GetTransform().SetPosition(Vec2{0, 5});
    kit.Steps(20);
    EXPECT_EQ(enemy.GetTransform().Position().y, 5.0f) << "without its body the collider is static again";
    // The query shows that the static collider went along to the new position and not just the
    // transform.
    EXPECT_EQ(kit.World().OverlapPoint({0, 5}), &enemy);
}

TEST(Frame, TheFrameLoopStepsTheWorldAtTheFixedStep) {
    PhysicsTestKit kit;
    GameObject& o = kit.Object("ball", {0, 50});
    Rigidbody& rb = kit.Body(o);
    kit.Circle(o, 0.5f);
    // 60 frames have to yield 50 steps, one second of simulation, so the speed reached is 9.81.
    kit.Frames(60);
    EXPECT_EQ(kit.context.time.frameCount, 60);
    EXPECT_NEAR(rb.Velocity().y, -9.81f * 50 * 0.02f, 1e-3f);
}

} // namespace
