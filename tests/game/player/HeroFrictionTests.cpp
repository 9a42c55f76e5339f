#include "game/HeadlessGame.hpp"

#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/ChainCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "game/player/PlayerController.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using engine::Control;

namespace {

// The hero as the game ships him (the "Player" template) on a level floor: terrain y = 0 from
// x = -50 to 50 (layer 8, tag "wall", the terrain's default friction) with a wall x = 10..12 up to
// y = 20. He stands at x = 0.
class ShippedHero : public HeadlessGame {
public:
    static constexpr float WallLeft = 10;

    ShippedHero() : HeadlessGame("shipped-hero", 5) {
        scene = &engine->NewScene("level1");
        engine::GameObject& terrain = scene->CreateObject("Terrain");
        terrain.SetTag("wall");
        terrain.SetLayer(8);
        terrain.AddComponent<engine::ChainCollider>()->points = {{-50, 0}, {WallLeft, 0}, {WallLeft, 20},
                                                                 {12, 20}, {12, 0},       {50, 0}};
        hero = &AddHero(*scene, {0, 0});
        body = hero->Object().GetComponent<engine::Rigidbody>();
        // Half a second of frames lets him come to rest, so the cases start from a standing hero.
        Frames(30);
    }

    void Press(Control c) { engine->GetInput().SetControl(c, true); }
    void Release(Control c) { engine->GetInput().SetControl(c, false); }
    engine::Vec2 Position() const { return hero->GetTransform().Position().XY(); }
    engine::Vec2 Velocity() const { return body->Velocity(); }
    // Runs frames while `going` holds (at most `timeout` s); calls `each` after every frame.
    void RunWhile(
        const std::function<bool()>& going, double timeout, const std::function<void()>& each = [] {}) {
        const double end = Now() + timeout;
        // The condition is tested before a frame is run, so nothing is stepped if it is false at
        // the start. A time-out is not reported; the caller sees it only in the figures it
        // measures.
        while (going() && Now() < end) {
            Frames(1);
            each();
        }
    }

    // Presses a control for one frame.
    void Tap(Control c) {
        Press(c);
        Frames(1);
        // The release is set after the frame has run, so the hero first meets it on the next
        // frame, which the caller has to step.
        Release(c);
    }
    // Taps jump; how far above his height before the tap he rises.
    float JumpRise() {
        const float from = Position().y;
        Tap(Control::TouchJump);
        float top = Position().y;
        // The climb ends at the first frame whose upward speed is no longer positive. The highest
        // point seen on the way is kept, counting the tap's own frame, so a jump that was not
        // taken gives a rise of about zero.
        RunWhile([&] { return Velocity().y > 0; }, 5, [&] { top = std::max(top, Position().y); });
        return top - from;
    }
    void Land() {
        // Returns at once if he is still marked as standing, so a caller that has just made him
        // jump must first run a few frames.
        RunWhile([&] { return !hero->isGround1; }, 5);
    }
    void PlaceInTheAir(engine::Vec2 at, engine::Vec2 velocity = {}) {
        hero->GetTransform().SetPosition(at);
        body->SetVelocity(velocity);
        Frames(1);
    }

    game::PlayerController* hero = nullptr;
    engine::Rigidbody* body = nullptr;
};

// The figures the hero's moves had before his feet had friction; none of them may move.
struct FigureCase {
    const char* name;
    std::function<float(ShippedHero&)> measure;
    float expected;
};

void PrintTo(const FigureCase& c, std::ostream* os) {
    *os << c.name;
}

class HeroFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(HeroFigures, RunJumpAndClingKeepTheirFigures) {
    ShippedHero kit;
    EXPECT_NEAR(GetParam().measure(kit), GetParam().expected, 1e-4f);
}

const FigureCase Figures[] = {
    {"RunSpeed",
     [](ShippedHero& k) {
         k.Press(Control::TouchRight);
         // One second at 5 units/s brings him to x = 5 at most, well short of the wall at 10.
         k.Frames(60);
         return k.Velocity().x;
     },
     5},
    {"StandingJumpHeight", [](ShippedHero& k) { return k.JumpRise(); }, 2.74169f},
    {"RunningJumpLength",
     [](ShippedHero& k) {
         k.Press(Control::TouchRight);
         k.Frames(60);
         const float from = k.Position().x;
         k.Tap(Control::TouchJump);
         // These frames let isGround1 clear after the jump, or Land could return before he has
         // flown. The run-up and the jump end near x = 9.3, still short of the wall.
         k.Frames(2);
         k.Land();
         return k.Position().x - from;
     },
     4.3f},
    {"StopAfterARelease",
     [](ShippedHero& k) {
         k.Press(Control::TouchRight);
         k.Frames(60);
         k.Release(Control::TouchRight);
         // The release is taken in during this frame, and the slide is measured from there. The
         // expected 0.5 is what 5 units/s covers in a tenth of a second.
         k.Frames(1);
         const float from = k.Position().x;
         k.Frames(60);
         return k.Position().x - from;
     },
     0.5f},
    {"AirJumpHeight",
     [](ShippedHero& k) {
         k.PlaceInTheAir({0, 5});
         k.Frames(1);
         return k.JumpRise();
     },
     2.30434f},
    {"WallJumpHeight",
     [](ShippedHero& k) {
         k.PlaceInTheAir({ShippedHero::WallLeft - 1.5f, 6});
         k.Press(Control::TouchRight);
         // Waits for a cling with no floor under him, so that the jump measured next starts from
         // the wall and not from the ground.
         k.RunWhile([&] { return !(k.hero->isCling && !k.hero->isGround1); }, 2);
         k.Frames(1);
         return k.JumpRise();
     },
     3.06144f},
    {"AirDrift",
     [](ShippedHero& k) {
         k.PlaceInTheAir({-20, 5}, {3, 0});
         const float from = k.Position().x;
         k.Land();
         return k.Position().x - from;
     },
     1.73998f},
};

INSTANTIATE_TEST_SUITE_P(Moves, HeroFigures, ::testing::ValuesIn(Figures),
                         [](const auto& param) { return std::string(param.param.name); });

// A sideways push on the ground with every control let go: a block's corner bumped on a jump, a
// mushroom's knock-back either way.
struct PushCase {
    const char* name;
    std::function<void(ShippedHero&)> push;
};

void PrintTo(const PushCase& c, std::ostream* os) {
    *os << c.name;
}

class HeroFriction : public ::testing::TestWithParam<PushCase> {};

TEST_P(HeroFriction, APushOnTheGroundCarriesHimALittleThenHeStands) {
    ShippedHero kit;
    const float from = kit.Position().x;
    GetParam().push(kit);
    kit.Frames(3);
    EXPECT_GT(std::fabs(kit.Velocity().x), 1) << "the push is felt";
    kit.Seconds(1.5);
    // The comparison is exact on purpose: he has to stop fully, and even a slow creep would fail
    // here or in the position check a second later.
    EXPECT_EQ(kit.Velocity().x, 0);
    EXPECT_TRUE(kit.hero->isGround1);
    // The absolute value lets one pair of bounds serve pushes to the left and to the right.
    const float carried = std::fabs(kit.Position().x - from);
    EXPECT_GT(carried, 0.1f);
    EXPECT_LT(carried, 2.5f);
    const float restingAt = kit.Position().x;
    kit.Seconds(1);
    EXPECT_EQ(kit.Position().x, restingAt);
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, HeroFriction,
    ::testing::Values(PushCase{"CornerBump",
                               [](ShippedHero& k) {
                                   k.body->SetVelocity({2.2f, 0});
                               }},
                      PushCase{"KnockBackRight", [](ShippedHero& k) { k.hero->Bleed(1); }},
                      PushCase{"KnockBackLeft", [](ShippedHero& k) { k.hero->Bleed(-1); }}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
