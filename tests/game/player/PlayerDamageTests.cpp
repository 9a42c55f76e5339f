#include "HeroKit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace engine {
// Controls read by name in test output.
void PrintTo(Control c, std::ostream* os) {
    *os << ControlName(c);
}
} // namespace engine

using engine::Control;
using State = game::PlayerController::State;

namespace {

// Samples the hero after every frame until `seconds` after `from`.
template <class F> void Watch(HeroKit& kit, double from, double seconds, F&& each) {
    // The 1e-9 keeps rounding in the clock from adding one more frame when the elapsed time has in
    // effect reached `seconds`.
    while (kit.Now() - from < seconds - 1e-9) {
        kit.Frames(1);
        each(kit.Now() - from);
    }
}

// Frames from `from` until the first physics step has run after it (frames hold at most one step
// at 1/60 s, so the first velocity change is exactly one step's).
void UntilVelocityChanges(HeroKit& kit, engine::Vec2 from) {
    // The two axes are summed, so a change in either one ends the wait. A failed ASSERT here
    // leaves only this helper, and the calling test goes on with its own checks.
    ASSERT_TRUE(kit.RunUntil(
        [&] { return std::fabs(kit.Velocity().x - from.x) + std::fabs(kit.Velocity().y - from.y) > 1e-3f; },
        1));
}

} // namespace

// The parameter is the direction handed to Bleed: 1 pushes right, -1 pushes left.
class PlayerKnockBack : public ::testing::TestWithParam<int> {};

// A hit runs on two clocks: the bleed state and the steering lock end at 0.4 s, while the "Bleed"
// tag and layer 10 last until 1.1 s.
TEST_P(PlayerKnockBack, PushesTheWayOfTheHitAndLocksSteeringForFourTenths) {
    const int direction = GetParam();
    HeroKit kit;
    kit.Frames(5);
    // Run against the knock-back so steering would show at once.
    kit.Press(direction > 0 ? Control::TouchLeft : Control::TouchRight);
    kit.Frames(10);
    // The run goes against the push, so the two speeds differ in sign: a hit with direction 1
    // gives about +7 where steering gives -5, and one can't pass for the other.
    const float runVx = direction > 0 ? -5.0f : 5.0f;
    ASSERT_FLOAT_EQ(kit.Velocity().x, runVx);

    kit.hero->Bleed(direction);
    const double hitAt = kit.Now();
    // No frame has run since the hit, so everything down to the blood effect's position has to be
    // set inside Bleed itself.
    EXPECT_TRUE(kit.hero->IsBleed());
    EXPECT_EQ(kit.hero->statePlayer, State::bleed);
    EXPECT_EQ(kit.hero->Object().Tag(), "Bleed");
    EXPECT_EQ(kit.hero->Object().Layer(), 10);
    EXPECT_EQ(kit.control->Blood(), 2);
    EXPECT_TRUE(kit.animator->GetBool("isBleed"));
    EXPECT_TRUE(kit.blood->IsPlaying());
    EXPECT_NEAR(kit.blood->GetTransform().Position().y, kit.HeroPosition().y + 0.5f, 1e-4f);

    // The force (±350, 50) for one 0.02 s step on a body of mass 1: (±7, 1), less gravity and friction.
    UntilVelocityChanges(kit, {0, 0});
    // Waiting from {0, 0} works only because the hit stops the run first; a leftover run speed of
    // 5 would end the wait before the force had acted. The wider margin on x leaves room for
    // friction.
    EXPECT_NEAR(kit.Velocity().x, 7.0f * static_cast<float>(direction), 0.15f);
    EXPECT_NEAR(kit.Velocity().y, 1 - 9.81f * kit.body->gravityScale * 0.02f, 0.05f);

    bool steeredEarly = false;
    bool steeredLate = false;
    Watch(kit, hitAt, 1.2, [&](double t) {
        const bool steered = std::fabs(kit.Velocity().x - runVx) < 1e-4f;
        // Frames within 0.02 s of 0.4 and 1.1 are left unchecked, which gives the windows up to
        // 0.38, 0.42 to 1.08, and from 1.12 on.
        if (t < 0.4 - 0.02) {
            // Collects over the whole window, so a single steered frame during the lock fails the
            // test.
            steeredEarly |= steered;
            EXPECT_EQ(kit.hero->statePlayer, State::bleed) << t;
        }
        if (t > 0.4 + 0.02 && t < 1.1 - 0.02) {
            // Plain assignment keeps the last sample only: he may need some frames to get back to
            // speed, but must be running by the end of the window.
            steeredLate = steered;
            EXPECT_EQ(kit.hero->statePlayer, State::normal) << t;
            EXPECT_FALSE(kit.hero->IsBleed()) << t;
            EXPECT_EQ(kit.hero->Object().Tag(), "Bleed") << t;
            EXPECT_EQ(kit.hero->Object().Layer(), 10) << t;
        }
        if (t > 1.1 + 0.02) {
            EXPECT_EQ(kit.hero->Object().Tag(), "Player") << t;
            EXPECT_EQ(kit.hero->Object().Layer(), 9) << t;
        }
    });
    EXPECT_FALSE(steeredEarly);
    EXPECT_TRUE(steeredLate); // the held button takes over again
    EXPECT_FALSE(kit.animator->GetBool("isBleed"));
}

// Test names may hold only letters, digits and underscores, so the direction is spelled out
// instead of printed as -1.
INSTANTIATE_TEST_SUITE_P(RightAndLeft, PlayerKnockBack, ::testing::Values(1, -1), [](const auto& p) {
    return p.param > 0 ? std::string("Right") : std::string("Left");
});

// Red flashes while steering is locked (0.4 s), then a faint blink for the rest of the 1.1 s of
// protection, twice as quick in its last 0.3 s, ending clear exactly when the hero can be hurt again.
TEST(PlayerBleed, FlashesRedThenBlinksUntilProtectionEndsQuickerAtTheEnd) {
    HeroKit kit;
    kit.Frames(5);
    kit.hero->Bleed(1);
    int redFlashes = 0;
    int faintEarly = 0;
    int faintLate = 0;
    bool red = false;
    bool faint = false;
    bool clearWhileProtected = true;
    Watch(kit, kit.Now(), 2.0, [&](double t) {
        const engine::Color c = kit.sprite->color;
        const bool redNow = c == engine::Color::Red();
        const bool faintNow = c.a < 1;
        redFlashes += redNow && !red;
        if (faintNow && !faint) {
            (t < 0.8 ? faintEarly : faintLate)++;
        }
        red = redNow;
        faint = faintNow;
        if (t > 1.1 + 0.02) {
            clearWhileProtected &= c == engine::Color::White();
            EXPECT_EQ(kit.hero->Object().Tag(), "Player") << t;
        }
    });
    EXPECT_EQ(redFlashes, 10);
    EXPECT_EQ(faintEarly, 2);
    EXPECT_EQ(faintLate, 3);
    EXPECT_TRUE(clearWhileProtected);
}

TEST(PlayerBleed, ASecondHitDuringProtectionStillCostsAHeartAndItsOwnSequenceRuns) {
    HeroKit kit;
    kit.Frames(5);
    kit.hero->Bleed(1);
    // 0.6 s is past the 0.4 s steering lock but still inside the 1.1 s protection.
    kit.Seconds(0.6);
    ASSERT_EQ(kit.hero->Object().Tag(), "Bleed");
    kit.hero->Bleed(-1);
    const double secondAt = kit.Now();
    EXPECT_EQ(kit.control->Blood(), 1);
    EXPECT_EQ(kit.hero->statePlayer, State::bleed);
    // The first hit's sequence ends the protection 1.1 s after it, in the middle of the second's.
    kit.Seconds(0.55);
    // Now 1.15 s after the first hit and 0.55 s after the second. The tag is back although the
    // second hit alone would hold it until 1.7 s, and the second lock of 0.4 s has run out as
    // well.
    EXPECT_EQ(kit.hero->Object().Tag(), "Player");
    EXPECT_EQ(kit.hero->statePlayer, State::normal);
    // Runs on to 1.15 s after the second hit, when its own sequence has ended too, to show that
    // this late end leaves the tag and layer as they were.
    kit.Seconds(1.1 - (kit.Now() - secondAt) + 0.05);
    EXPECT_EQ(kit.hero->Object().Tag(), "Player");
    EXPECT_EQ(kit.hero->Object().Layer(), 9);
}

TEST(PlayerBleed, TheLastHeartKillsInsideTheHitAndTheHitsSequenceStillRunsOnTheDeadHero) {
    HeroKit kit;
    kit.Frames(5);
    kit.control->SetBlood(1);
    kit.hero->Bleed(1);
    const double hitAt = kit.Now();
    // Read before any frame runs: the death happens within the Bleed call, not in a later step.
    EXPECT_EQ(kit.control->Blood(), 0);
    EXPECT_TRUE(kit.hero->IsDead());
    EXPECT_EQ(kit.Vibrations(), 1);
    EXPECT_EQ(kit.hero->Object().Layer(), 9); // no heart left: not moved to the hurt layer
    EXPECT_EQ(kit.hero->Object().Tag(), "Bleed");
    EXPECT_TRUE(kit.hero->playerCollider->IsTrigger());

    // Just past the 0.4 s mark. The hit's sequence clears the bleed flags that death also uses,
    // but must not bring him back to life.
    kit.Seconds(0.45);
    EXPECT_FALSE(kit.hero->IsBleed());
    EXPECT_FALSE(kit.animator->GetBool("isBleed"));
    EXPECT_TRUE(kit.hero->IsDead());
    // The empty callback makes this a plain wait until 1.15 s after the hit, whatever part of that
    // time has already gone by.
    Watch(kit, hitAt, 1.15, [](double) {});
    EXPECT_EQ(kit.hero->Object().Tag(), "Player");
    EXPECT_EQ(kit.hero->Object().Layer(), 9);
    EXPECT_TRUE(kit.hero->IsDead());
}

TEST(PlayerBleed, DeadHeroIgnoresHitsAndBounces) {
    HeroKit kit;
    kit.Frames(5);
    kit.hero->Die();
    // Lets him pick up speed first. KillBoss sets the velocity of a living hero to zero, so a
    // bounce that got through would show against a value other than zero.
    kit.Frames(3);
    const engine::Vec2 falling = kit.Velocity();
    kit.hero->Bleed(1);
    kit.hero->KillBoss();
    EXPECT_EQ(kit.control->Blood(), 3);
    // No frame runs between the two readings, so the velocities can be compared exactly.
    EXPECT_EQ(kit.Velocity(), falling);
}

// ---- death, the fall and respawn ------------------------------------------------------------------

TEST(PlayerDie, FallsThroughTheFloorAtTripleGravityIntoTheGameOverZone) {
    HeroKit kit;
    kit.Frames(5);
    kit.hero->Die();
    EXPECT_EQ(kit.Vibrations(), 1);
    EXPECT_TRUE(kit.hero->IsDead());
    EXPECT_TRUE(kit.hero->IsBleed());
    EXPECT_TRUE(kit.animator->GetBool("isBleed"));
    EXPECT_FLOAT_EQ(kit.body->gravityScale, 3);

    // The force (0, 300) for one step: up at 6 less one step of triple gravity.
    UntilVelocityChanges(kit, {0, 0});
    // 300 x 0.02 s on mass 1 gives 6, and one step of triple gravity takes off about 0.59, leaving
    // about 5.41.
    EXPECT_NEAR(kit.Velocity().y, 6 - 3 * 9.81f * 0.02f, 0.05f);

    // Input no longer steers him.
    kit.Press(Control::TouchRight);
    kit.Press(Control::KeyUp);
    kit.Frames(2);
    // A hero who still obeyed the held button would be running at 5 here.
    EXPECT_NEAR(kit.Velocity().x, 0, 1e-4f);

    ASSERT_TRUE(kit.RunUntil([&] { return kit.control->isGameOver; }, 3));
    // Game over must come from reaching the zone, so he has to be down near it when the flag is
    // first seen.
    EXPECT_LT(kit.HeroPosition().y, HeroKit::GameOverZoneY + 1.5f);
}

TEST(PlayerDie, WalkingOffTheLevelEndsInGameOverOnce) {
    HeroKit kit;
    kit.Frames(5);
    // Beyond the end of the floor. Die is not called here: the fall alone has to bring about the
    // death.
    kit.PlaceHero({31, 1});
    ASSERT_TRUE(kit.RunUntil([&] { return kit.control->isGameOver; }, 3));
    EXPECT_TRUE(kit.hero->IsDead());
    // One vibration goes with one death, so a second pass through the death code would show up as
    // 2.
    EXPECT_EQ(kit.Vibrations(), 1);
}

TEST(PlayerDie, TheCrusherKillsOnContactWithoutCostingAHeart) {
    // A fresh kit for each pass, so the death in the first cannot carry over into the undying one.
    for (bool undying : {false, true}) {
        SCOPED_TRACE(undying ? "undying" : "plain");
        HeroKit kit;
        kit.Frames(5);
        kit.hero->isUnDying = undying;
        engine::GameObject& crusher = kit.scene->CreateObject("Crusher");
        crusher.SetTag("Ramie");
        // With a width of 1 the near face stands at x 0.9. At run speed 5, half a second is enough
        // for up to 2.5 units, so he is sure to run into it.
        crusher.GetTransform().SetPosition(engine::Vec2{1.4f, 0.5f});
        crusher.AddComponent<engine::BoxCollider>()->size = {1, 1};
        kit.Press(Control::TouchRight);
        kit.Seconds(0.5);
        EXPECT_EQ(kit.hero->IsDead(), !undying);
        // Holds in both passes: the crusher kills without going through the heart count.
        EXPECT_EQ(kit.control->Blood(), 3);
    }
}

TEST(PlayerRespawn, AJumpPressedOrPendingAtDeathIsDroppedAndTheRespawnedHeroStandsStill) {
    HeroKit kit;
    kit.Frames(5);
    kit.hero->Jump(); // a ground jump requested outside the frame step, not yet applied
    ASSERT_TRUE(kit.hero->isJump);
    kit.hero->Die();
    EXPECT_FALSE(kit.hero->isJump);
    kit.Tap(Control::TouchJump); // still over the floor: the ground probe would count it
    EXPECT_FALSE(kit.hero->isJump);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.control->isGameOver; }, 3));

    kit.control->RespawnPlayer();
    // The respawn is not complete when RespawnPlayer returns, so frames are run until he is alive
    // again.
    ASSERT_TRUE(kit.RunUntil([&] { return !kit.hero->IsDead(); }, 3));
    EXPECT_EQ(kit.hero->Object().Tag(), "Player");
    EXPECT_FALSE(kit.hero->playerCollider->IsTrigger());
    EXPECT_FALSE(kit.animator->GetBool("isBleed"));
    EXPECT_EQ(kit.hero->statePlayer, State::normal);
    EXPECT_FLOAT_EQ(kit.body->gravityScale, 3); // not restored
    EXPECT_NEAR(kit.HeroPosition().x, 0, 1e-4f);

    kit.Frames(1);
    // At most zero instead of exactly zero, since gravity may already have pulled on him; a
    // leftover jump would make it positive.
    EXPECT_LE(kit.Velocity().y, 0) << "no jump was left over for the respawn";
    EXPECT_FALSE(kit.hero->isJump);
}

// The parameter is the control that asks for the jump.
class DeadHeroJump : public ::testing::TestWithParam<Control> {};

TEST_P(DeadHeroJump, TheAirJumpIsRefusedWhileFallingOutOfTheLevel) {
    HeroKitOptions gear;
    gear.gear = true;
    HeroKit kit(gear);
    kit.Frames(5);
    kit.hero->Die();
    kit.Seconds(0.5); // well below the floor and falling
    // Both must hold before the press: he is off the ground with the air jump still unspent, so
    // only being dead can be the reason for the refusal.
    ASSERT_FALSE(kit.hero->isGround);
    ASSERT_TRUE(kit.hero->isDoubleJump);
    // The log keeps earlier sounds as well, so the count is compared with its value before the
    // press.
    const std::size_t sounds = kit.engine->Audio().Played().Entries().size();

    kit.Press(GetParam());
    kit.Frames(1);
    EXPECT_TRUE(kit.hero->isDoubleJump);
    EXPECT_LT(kit.Velocity().y, 0);
    EXPECT_EQ(kit.engine->Audio().Played().Entries().size(), sounds) << "no jump sound";
}

INSTANTIATE_TEST_SUITE_P(UpArrowAndTouchButton, DeadHeroJump,
                         ::testing::Values(Control::KeyUp, Control::TouchJump, Control::PadJump),
                         [](const auto& param) -> std::string {
                             // A control added to the list needs its own case: falling into the
                             // default would give two tests the name PadJump, which the test
                             // framework rejects.
                             switch (param.param) {
                             case Control::KeyUp:
                                 return "UpArrow";
                             case Control::TouchJump:
                                 return "TouchJump";
                             default:
                                 return "PadJump";
                             }
                         });

// ---- the stomp bounce -----------------------------------------------------------------------------

TEST(PlayerKillBoss, BouncesUpByEightPerStepOfForce) {
    HeroKit kit;
    kit.Frames(5);
    kit.Press(Control::TouchRight);
    kit.Frames(5);
    kit.hero->KillBoss();
    // He was running to the right, so this shows that KillBoss clears the old velocity at once and
    // the bounce does not add to it.
    EXPECT_EQ(kit.Velocity(), engine::Vec2(0, 0));
    // (0, 400) for one 0.02 s step on mass 1 is 8 up, less one step of gravity; the run goes on.
    kit.Frames(1);
    // The limit of 1 lies well below the bounce and above anything gravity could cause, so the
    // wait ends on the step that applies the force.
    ASSERT_TRUE(kit.RunUntil([&] { return kit.Velocity().y > 1; }, 1));
    EXPECT_NEAR(kit.Velocity().y, 8 - 9.81f * kit.body->gravityScale * 0.02f, 0.05f);
    EXPECT_FLOAT_EQ(kit.Velocity().x, 5);
}

// ---- contacts -------------------------------------------------------------------------------------

TEST(PlayerContacts, AChickenBulletHurtsToTheRightAndIsRemoved) {
    HeroKit kit;
    kit.Frames(5);
    engine::GameObject& shot = kit.scene->CreateObject("Chicken Bullet");
    shot.SetTag("ChickenBullet");
    // Placed to the right of the hero, who is still pushed right below: the direction is fixed and
    // does not depend on the bullet's side.
    shot.GetTransform().SetPosition(engine::Vec2{0.3f, 0.6f});
    auto* box = shot.AddComponent<engine::BoxCollider>();
    box->size = {0.2f, 0.2f};
    box->SetTrigger(true);
    kit.Frames(3);
    EXPECT_EQ(kit.control->Blood(), 2);
    EXPECT_EQ(kit.hero->statePlayer, State::bleed);
    EXPECT_GT(kit.Velocity().x, 0);
    EXPECT_EQ(kit.scene->Find("Chicken Bullet"), nullptr);
}

TEST(PlayerContacts, ABridgeCarriesTheHeroUntilHeLeavesTheOneHeIsOn) {
    HeroKit kit;
    kit.Frames(5);
    // Builds a trigger 0.4 high resting on y 0, so the hero stands inside it without being lifted
    // or blocked.
    auto bridge = [&](const char* name, float width) -> engine::GameObject& {
        engine::GameObject& top = kit.scene->CreateObject(name);
        top.SetTag("Bridge");
        top.GetTransform().SetPosition(engine::Vec2{0, 0.2f});
        auto* box = top.AddComponent<engine::BoxCollider>();
        box->size = {width, 0.4f};
        box->SetTrigger(true);
        return top;
    };
    engine::GameObject& first = bridge("First Bridge", 3);
    kit.Frames(3);
    ASSERT_EQ(kit.hero->Object().Parent(), &first);

    first.GetTransform().Translate({0.5f, 0, 0});
    kit.Frames(1);
    // Nothing steers him, so the shift of 0.5 can only come from being the bridge's child.
    EXPECT_NEAR(kit.HeroPosition().x, 0.5f, 0.02f);

    // Overlapping bridges: leaving the first must not drop him off the second, which now carries him.
    engine::GameObject& second = bridge("Second Bridge", 1);
    second.GetTransform().SetPosition(engine::Vec2{0.5f, 0.2f});
    kit.Frames(3);
    // The bridge entered last becomes the parent, even while he still overlaps the first.
    ASSERT_EQ(kit.hero->Object().Parent(), &second);
    // Switching the first bridge off counts as leaving it. Only leaving the current parent may
    // detach him.
    first.SetActive(false);
    kit.Frames(3);
    EXPECT_EQ(kit.hero->Object().Parent(), &second);
    // The second bridge covers x 0 to 1, so this takes him off it and no bridge is left to carry
    // him.
    kit.PlaceHero({-5, 0.5f});
    kit.Frames(3);
    EXPECT_EQ(kit.hero->Object().Parent(), nullptr);
}
