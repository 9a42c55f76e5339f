#include "PhysicsTestKit.hpp"

#include "engine/physics/HingeJoint.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace engine;

namespace {

constexpr float Gravity = 9.81f; // units/s², the world's default
constexpr float BallRadius = 0.3f;

// A disc of mass 1 hanging `length` below a pivot at (0, 10), turned out by `degrees` (positive to
// the right).
struct Pendulum {
    GameObject* ball = nullptr;
    Rigidbody* body = nullptr;
    HingeJoint* hinge = nullptr;
};

Pendulum Hang(PhysicsTestKit& kit, float length, float degrees) {
    const Vec2 pivot{0, 10};
    const float a = degrees * Deg2Rad;
    GameObject& ball = kit.Object("ball", pivot + Vec2{std::sin(a) * length, -std::cos(a) * length});
    ball.GetTransform().SetRotation(Quat::AngleAxis(degrees, {0, 0, 1}));
    Pendulum p;
    p.ball = &ball;
    p.body = &kit.Body(ball);
    p.body->angularDamping = 0;
    kit.Circle(ball, BallRadius);
    p.hinge = ball.AddComponent<HingeJoint>();
    p.hinge->SetWorldAnchor(pivot);
    return p;
}

float Distance(const GameObject& o, Vec2 p) {
    return Vec2::Distance(o.GetTransform().Position().XY(), p);
}

} // namespace

struct PeriodCase {
    const char* name;
    float length;
};
void PrintTo(const PeriodCase& c, std::ostream* os) {
    *os << c.name;
}

class HingePeriod : public ::testing::TestWithParam<PeriodCase> {};

// A small swing of a disc lasts 2π√((L² + r²/2) / (g L)) and stays on its circle about the pivot.
TEST_P(HingePeriod, SwingsAsAPendulumOfItsLength) {
    const PeriodCase c = GetParam();
    PhysicsTestKit kit;
    Pendulum p = Hang(kit, c.length, 8);
    const double inertia =
        c.length * c.length + BallRadius * BallRadius / 2; // about the pivot, per unit mass
    const double expected = 2 * Pi * std::sqrt(inertia / (Gravity * c.length));

    // Times at which the ball crosses below the pivot from right to left.
    std::vector<double> crossings;
    float lastX = p.ball->GetTransform().Position().x;
    float farthest = 0;
    for (int i = 0; i < static_cast<int>(4 * expected / kit.Dt()); ++i) {
        kit.Steps(1);
        float x = p.ball->GetTransform().Position().x;
        if (lastX > 0 && x <= 0) {
            crossings.push_back(i * kit.Dt());
        }
        lastX = x;
        farthest = std::max(farthest, std::fabs(Distance(*p.ball, {0, 10}) - c.length));
    }
    ASSERT_GE(crossings.size(), 3u);
    const double period = (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
    EXPECT_NEAR(period, expected, 0.01 * expected);
    EXPECT_LT(farthest, 0.02f) << "the hinge lets the ball leave its circle";
    EXPECT_TRUE(p.hinge->Jointed());
}

INSTANTIATE_TEST_SUITE_P(Lengths, HingePeriod,
                         ::testing::Values(PeriodCase{"short", 1}, PeriodCase{"long", 3}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(Hinge, LimitsHoldTheSwingWithinTheirAngles) {
    PhysicsTestKit kit;
    Pendulum p = Hang(kit, 2, 0);
    p.hinge->useLimits = true;
    p.hinge->lowerAngle = -20;
    p.hinge->upperAngle = 20;
    kit.Steps(1);
    // Unheld, this push would carry it out to about 40 degrees.
    p.body->SetVelocity({3, 0});
    float most = 0;
    for (int i = 0; i < 150; ++i) {
        kit.Steps(1);
        most = std::max(most, std::fabs(p.hinge->JointAngle()));
    }
    // The solver lets a limit give a few degrees for a step or two as it is struck.
    EXPECT_LT(most, 25.0f);
    EXPECT_GT(most, 19.0f);
}

// A wheel pinned at its centre, as a turning platform would be.
TEST(Hinge, MotorTurnsAtItsSpeedAndYieldsToAStrongerPull) {
    PhysicsTestKit kit;
    GameObject& wheel = kit.Object("wheel", {0, 10});
    Rigidbody& body = kit.Body(wheel);
    kit.Box(wheel, {2, 0.5f});
    auto* hinge = wheel.AddComponent<HingeJoint>();
    hinge->useMotor = true;
    hinge->motorSpeed = 90;
    hinge->maxMotorTorque = 1000;
    kit.Steps(51); // the first step makes the joint; 50 more are one second
    EXPECT_NEAR(hinge->JointAngle(), 90, 3);
    EXPECT_NEAR(hinge->JointSpeed(), 90, 1);
    EXPECT_NEAR(wheel.GetTransform().Rotation().ZAngle(), 90, 3);
    EXPECT_NEAR(wheel.GetTransform().Position().y, 10, 0.01f) << "gravity must not pull it off its pin";

    // A weak motor set after the joint exists: a hard spin the other way wins over it at first.
    hinge->maxMotorTorque = 0.01f;
    kit.Steps(1);
    body.SetAngularVelocity(-720);
    kit.Steps(5);
    EXPECT_LT(hinge->JointSpeed(), 0.0f);
}

TEST(Hinge, ConnectsTwoBodiesAndLetsGoWhenEitherLeaves) {
    PhysicsTestKit kit;
    GameObject& holder = kit.Object("holder", {0, 10});
    Rigidbody& held = kit.Body(holder, 0);
    held.bodyType = Rigidbody::BodyType::Kinematic;
    kit.Box(holder, {0.5f, 0.5f});
    GameObject& ball = kit.Object("ball", {0, 8});
    kit.Body(ball);
    kit.Circle(ball, 0.1f);
    auto* hinge = ball.AddComponent<HingeJoint>();
    hinge->connectedBody = &holder;
    hinge->anchor = {0, 2};
    kit.Steps(1);
    ASSERT_TRUE(hinge->Jointed());

    // The moving holder drags the ball along on its hinge.
    held.SetVelocity({2, 0});
    float farthest = 0;
    for (int i = 0; i < 50; ++i) {
        kit.Steps(1);
        farthest = std::max(farthest, std::fabs(Distance(ball, holder.GetTransform().Position().XY()) - 2));
    }
    EXPECT_GT(ball.GetTransform().Position().x, 1.0f);
    EXPECT_LT(farthest, 0.02f);

    // The holder's body leaves: the ball falls free, and is caught again when it comes back.
    held.SetEnabled(false);
    kit.Steps(1);
    EXPECT_FALSE(hinge->Jointed());
    kit.Steps(25);
    EXPECT_LT(ball.GetTransform().Position().y, 7.5f);
    held.SetEnabled(true);
    kit.Steps(1);
    EXPECT_TRUE(hinge->Jointed());

    // The holder removed altogether: no joint, and nothing follows the gone object.
    kit.scene->Remove(holder);
    kit.Frames(2);
    EXPECT_FALSE(hinge->Jointed());
    const float y = ball.GetTransform().Position().y;
    kit.Steps(10);
    EXPECT_LT(ball.GetTransform().Position().y, y);
}

TEST(Hinge, DisabledHingeFreesItsBodyAndTheAnchorIsNoSceneBody) {
    PhysicsTestKit kit;
    Pendulum p = Hang(kit, 2, 0);
    kit.Steps(20);
    EXPECT_EQ(kit.World().BodyCount(), 1);
    EXPECT_NEAR(Distance(*p.ball, {0, 10}), 2, 0.01f);
    p.hinge->SetEnabled(false);
    kit.Steps(20);
    EXPECT_GT(Distance(*p.ball, {0, 10}), 2.5f);
}
