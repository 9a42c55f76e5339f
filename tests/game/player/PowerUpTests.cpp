#include "HeroKit.hpp"

#include "engine/scenes/SceneLoader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using engine::Control;
using State = game::PlayerController::State;

namespace {

constexpr double Slack = 0.04; // s around an expected moment: two frames

HeroKitOptions Gear() {
    HeroKitOptions o;
    o.gear = true;
    return o;
}

// Steps frames until `seconds` after `from`, handing each frame's time since `from` to `each`.
template <class F> void Watch(HeroKit& kit, double from, double seconds, F&& each) {
    while (kit.Now() - from < seconds - 1e-9) {
        kit.Frames(1);
        each(kit.Now() - from);
    }
}

// The run speed the hero shows when steered left for a moment.
float RunSpeed(HeroKit& kit) {
    // Running left gives a negative velocity, hence the minus sign below. The call uses up 13
    // frames, about 0.22 s, so callers must measure time from their own start and not assume that
    // none has passed.
    kit.Press(Control::TouchLeft);
    kit.Frames(3);
    const float v = -kit.Velocity().x;
    kit.Release(Control::TouchLeft);
    // Gives him time to come to rest before the caller goes on.
    kit.Frames(10);
    return v;
}

// The vertical speed the hero leaves the ground with when he jumps from standing.
float JumpSpeed(HeroKit& kit) {
    kit.Press(Control::TouchJump);
    kit.Frames(1);
    const float v = kit.Velocity().y;
    kit.Release(Control::TouchJump);
    while (kit.Airborne()) {
        kit.Frames(1);
    }
    kit.Frames(5);
    return v;
}

// The same, measured on a hero without power-ups.
float NormalJumpSpeed(HeroKit&) {
    HeroKit plain(Gear());
    plain.Frames(5);
    return JumpSpeed(plain);
}

} // namespace

// The parameter tells whether the hero takes a hit while the boot is running.
class BootPowerUp : public ::testing::TestWithParam<bool> {};

TEST_P(BootPowerUp, RunsAtSevenForTenSecondsAndAHitDoesNotEndItEarly) {
    const bool hit = GetParam();
    HeroKit kit(Gear());
    kit.Frames(5);
    kit.hero->HasItem("ItemBoot(Clone)");
    const double from = kit.Now();
    EXPECT_TRUE(kit.hero->IsBoot());
    EXPECT_EQ(kit.hero->statePlayer, State::boot);
    EXPECT_FLOAT_EQ(RunSpeed(kit), 7);
    const float jump = JumpSpeed(kit);
    EXPECT_GT(jump, 10) << "he jumped";
    EXPECT_FLOAT_EQ(jump, NormalJumpSpeed(kit)) << "the boot makes him faster, not higher";

    if (hit) {
        kit.Seconds(3 - (kit.Now() - from));
        kit.hero->Bleed(1);
        kit.Seconds(1.5);
        EXPECT_FLOAT_EQ(RunSpeed(kit), 7);
    }
    bool sampledBefore = false;
    bool sampledAfter = false;
    Watch(kit, from, 11, [&](double t) {
        // A run takes 13 frames to measure: one run just before the end, one just after.
        if (t > 9.5 && !sampledBefore) {
            sampledBefore = true;
            EXPECT_FLOAT_EQ(RunSpeed(kit), 7) << t;
        }
        if (t < 10 - Slack) {
            EXPECT_TRUE(kit.hero->IsBoot()) << t;
        }
        if (t > 10 + Slack) {
            EXPECT_FALSE(kit.hero->IsBoot()) << t;
            EXPECT_EQ(kit.hero->statePlayer, State::normal) << t;
            if (!sampledAfter) {
                sampledAfter = true;
                EXPECT_FLOAT_EQ(RunSpeed(kit), 5) << t;
            }
        }
    });
    EXPECT_TRUE(sampledBefore && sampledAfter);
}

INSTANTIATE_TEST_SUITE_P(Hit, BootPowerUp, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "HitAtThreeSeconds" : "Untouched"; });

TEST(BootPowerUp, ASecondBootWithinTenSecondsEndsWithTheFirstAndItsOwnEndComesLater) {
    HeroKit kit(Gear());
    kit.Frames(5);
    kit.hero->HasItem("ItemBoot(Clone)");
    const double from = kit.Now();
    kit.Seconds(4);
    kit.hero->HasItem("ItemBoot(Clone)");
    std::vector<std::pair<double, float>> runs; // (when, run speed)
    bool nudged = false;
    Watch(kit, from, 15, [&](double t) {
        if (t < 10 - Slack) {
            EXPECT_TRUE(kit.hero->IsBoot()) << t;
        }
        if (t > 10 + Slack && t < 12) {
            EXPECT_FALSE(kit.hero->IsBoot()) << t;
        }
        // Runs measured before the first boot's end, after it, and after the second boot's.
        for (double at : {9.5, 10.5, 14.5}) {
            if (t > at && (runs.empty() || runs.back().first < at)) {
                runs.emplace_back(t, RunSpeed(kit));
            }
        }
        if (t >= 12 && !nudged) {
            kit.hero->speed = 6; // a speed no boot sets, so that the second boot's end shows
            nudged = true;
        }
    });
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FLOAT_EQ(runs[0].second, 7);
    EXPECT_FLOAT_EQ(runs[1].second, 5) << "the first boot's end ends both";
    EXPECT_FLOAT_EQ(runs[2].second, 5) << "the second boot's own end still comes";
}

TEST(MagnetPowerUp, ASecondMagnetWithinTenSecondsDoesNotProlongTheFirst) {
    HeroKit kit(Gear());
    kit.Frames(5);
    kit.hero->HasItem("ItemMagnet");
    const double from = kit.Now();
    EXPECT_TRUE(kit.hero->IsMagnet());
    EXPECT_TRUE(kit.magnet->ActiveSelf());
    kit.Seconds(4);
    // The second pickup uses the other accepted name, and its own end would fall at 14 s.
    kit.hero->HasItem("ItemMagnet(Clone)");
    Watch(kit, from, 15, [&](double t) {
        const bool on = t < 10 - Slack;
        // Inside the slack `on` is already false although the magnet may still be running, so
        // those frames are skipped. After 10 s both the flag and the magnet object must stay off
        // up to 15 s.
        if (on || t > 10 + Slack) {
            EXPECT_EQ(kit.hero->IsMagnet(), on) << t;
            EXPECT_EQ(kit.magnet->ActiveSelf(), on) << t;
        }
    });
}

namespace {

const engine::Color Green{0, 1, 0, 1};
const engine::Color Blue{0, 0, 1, 1};
const engine::Color Yellow{1, 1, 0, 1};

// The hero's tint after every frame, each change from the plain white once.
struct TintLog {
    std::vector<engine::Color> changes;
    std::vector<double> at;
    void Sample(const engine::SpriteRenderer& sprite, double t) {
        const engine::Color last = changes.empty() ? engine::Color::White() : changes.back();
        if (!(last == sprite.color)) {
            changes.push_back(sprite.color);
            at.push_back(t);
        }
    }
};

} // namespace

// 100 rounds of four tints make 400 changes, and 8 s / 400 is 0.02 s for each. A frame lasts about
// 0.017 s, so no tint can slip by between two samples.
TEST(UndyingPowerUp, FlashesGreenBlueYellowWhiteAHundredTimesForEightSeconds) {
    HeroKit kit(Gear());
    kit.Frames(5);
    kit.hero->HasItem("ItemUnDying");
    const double from = kit.Now();
    EXPECT_TRUE(kit.hero->IsUnDying());
    EXPECT_TRUE(kit.engine->Context().log.Contains("Undying"));
    TintLog tints;
    double endedAt = -1;
    Watch(kit, from, 9, [&](double t) {
        tints.Sample(*kit.sprite, t);
        // The -1 marks "not ended yet", so only the first frame without protection is recorded.
        if (endedAt < 0 && !kit.hero->IsUnDying()) {
            endedAt = t;
        }
    });
    EXPECT_NEAR(endedAt, 8.0, Slack);
    // Has to stop the test on failure: the checks on the first and last entry below need a list
    // that is not empty.
    ASSERT_EQ(tints.changes.size(), 400u);
    for (std::size_t i = 0; i < tints.changes.size(); ++i) {
        const engine::Color expected[] = {Green, Blue, Yellow, engine::Color::White()};
        ASSERT_EQ(tints.changes[i], expected[i % 4]) << i;
    }
    EXPECT_NEAR(tints.at.front(), 0.02, Slack);
    EXPECT_NEAR(tints.at.back(), 8.0, Slack);
}

TEST(UndyingPowerUp, TwoOverlappingSequencesBothRunAndTheFirstToFinishEndsIt) {
    HeroKit kit(Gear());
    kit.Frames(5);
    kit.hero->HasItem("ItemUnDying");
    const double from = kit.Now();
    kit.Seconds(3);
    // Starts at 3 s and so flashes until 11 s, but the protection already goes at 8 s with the
    // first sequence.
    kit.hero->HasItem("ItemUnDying");
    double lastChange = 0;
    engine::Color last = kit.sprite->color;
    Watch(kit, from, 12, [&](double t) {
        if (t < 8 - Slack) {
            EXPECT_TRUE(kit.hero->IsUnDying()) << t;
        }
        if (t > 8 + Slack) {
            EXPECT_FALSE(kit.hero->IsUnDying()) << t;
        }
        // While both sequences run they write to the same sprite and their tints mix, so only the
        // time of the last change and the final colour are checked, not the order or the count.
        if (!(kit.sprite->color == last)) {
            last = kit.sprite->color;
            lastChange = t;
        }
    });
    EXPECT_NEAR(lastChange, 11.0, Slack); // the second sequence flashes on to its own end
    EXPECT_EQ(kit.sprite->color, engine::Color::White());
    // Each pickup writes its own log line, so two lines show that the second was accepted and not
    // ignored.
    const auto& lines = kit.engine->Context().log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Undying") != std::string::npos; }),
              2);
}

// A name handed to HasItem and the power-ups that must be running afterwards.
struct ItemName {
    const char* name;
    bool boot, magnet, undying;
};

// The test framework finds this through the argument's type, so it has to stay in the same
// namespace as ItemName.
void PrintTo(const ItemName& c, std::ostream* os) {
    *os << c.name;
}

class PowerUpNames : public ::testing::TestWithParam<ItemName> {};

// Names are matched whole and by case, and the accepted forms differ: the boot needs "(Clone)",
// undying must not have it, and the magnet works either way.
TEST_P(PowerUpNames, OnlyTheExactNamesStartAPowerUp) {
    const ItemName& c = GetParam();
    HeroKit kit(Gear());
    kit.hero->HasItem(c.name);
    kit.Frames(2);
    EXPECT_EQ(kit.hero->IsBoot(), c.boot);
    EXPECT_FLOAT_EQ(kit.hero->speed, c.boot ? 7 : 5);
    EXPECT_EQ(kit.hero->IsMagnet(), c.magnet);
    EXPECT_EQ(kit.magnet->ActiveSelf(), c.magnet);
    EXPECT_EQ(kit.hero->IsUnDying(), c.undying);
}

INSTANTIATE_TEST_SUITE_P(Names, PowerUpNames,
                         ::testing::Values(ItemName{"ItemBoot(Clone)", true, false, false},
                                           ItemName{"ItemBoot", false, false, false},
                                           ItemName{"ItemMagnet(Clone)", false, true, false},
                                           ItemName{"ItemMagnet", false, true, false},
                                           ItemName{"ItemUnDying", false, false, true},
                                           ItemName{"ItemUnDying(Clone)", false, false, false},
                                           ItemName{"itemboot(clone)", false, false, false},
                                           ItemName{"", false, false, false}),
                         [](const auto& p) {
                             std::string n;
                             for (const char* ch = p.param.name; *ch; ++ch) {
                                 // Test names allow no brackets, so "ItemBoot(Clone)" becomes
                                 // ItemBootClone. The cast is needed because isalnum is undefined
                                 // for negative char values.
                                 if (std::isalnum(static_cast<unsigned char>(*ch))) {
                                     n += *ch;
                                 }
                             }
                             // The empty item name would leave an empty test name, which is not
                             // allowed.
                             return n.empty() ? std::string("Empty") : n;
                         });

TEST(PowerUpItems, ABootItemWorksAsACopyOnlyNotUnderItsPlainName) {
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain name" : "copy");
        HeroKit kit(Gear());
        kit.Frames(5);
        engine::GameObject* item = kit.engine->Loader().InstantiateTemplate(*kit.scene, "ItemBoot");
        ASSERT_NE(item, nullptr);
        if (plain) {
            item->SetName("ItemBoot");
        }
        // Copied before the pickup, because the item is gone from the scene afterwards and its
        // pointer can no longer be used.
        const std::string name = item->Name();
        item->GetTransform().SetPosition(kit.HeroPosition());
        kit.Frames(5);
        EXPECT_EQ(kit.scene->Find(name), nullptr); // taken either way
        // Removal and effect are separate: an item under the plain name is used up without
        // starting a boot.
        EXPECT_EQ(kit.hero->IsBoot(), !plain);
    }
}

TEST(BootSprite, FollowsTheHeroMirrorsHisPoseAndShowsAboveHimOnlyDuringTheBoot) {
    HeroKit kit(Gear());
    engine::Transform& tf = kit.boot->GetTransform();
    // Both positions are taken before any frame runs, as the expected first step is worked out
    // from the original gap.
    const engine::Vec3 start = tf.Position();
    const engine::Vec3 hero = kit.HeroPosition();
    // The first physics step closes 0.02 s x 40 = 0.8 of the gap.
    kit.RunUntil([&] { return !(tf.Position() == start); }, 1);
    // With the sprite 2 units behind, for example, one step would leave it 0.4 behind.
    EXPECT_NEAR(tf.Position().x, start.x + (hero.x - start.x) * 0.8f, 1e-3f);
    EXPECT_EQ(kit.bootSprite->sortingLayer, "Default");

    kit.hero->HasItem("ItemBoot(Clone)");
    kit.Press(Control::TouchLeft);
    kit.Frames(12);
    EXPECT_EQ(kit.bootSprite->sortingLayer, "Player");
    EXPECT_TRUE(tf.Rotation().FacesLeft());
    EXPECT_FLOAT_EQ(kit.bootAnimator->GetFloat("speed"), 7);
    EXPECT_TRUE(kit.bootAnimator->GetBool("isJump"));
    EXPECT_FALSE(kit.bootAnimator->GetBool("isCling"));
    // At speed 7 he moves 0.14 per step and the sprite keeps a fifth of the gap, so the lag
    // settles at 0.175 or less (0.175 x 0.2 + 0.14 = 0.175).
    EXPECT_NEAR(tf.Position().x, kit.HeroPosition().x, 0.2f);
    kit.Release(Control::TouchLeft);

    kit.Tap(Control::TouchRight);
    kit.Frames(3);
    EXPECT_FALSE(tf.Rotation().FacesLeft());
    // Longer than the boot's full 10 s, so the sprite must be back on its hidden layer.
    kit.Seconds(10.5);
    EXPECT_EQ(kit.bootSprite->sortingLayer, "Default");
}

// A platform that tilts under the hero rounds his world facing: its forward depth comes out a hair
// off -1, and the boot sprite must still face left with him.
TEST(BootSprite, StillFacesLeftWithTheHeroOnATiltedPlatform) {
    HeroKit kit(Gear());
    kit.Tap(Control::TouchLeft);
    kit.Frames(5);
    engine::GameObject& swing = kit.scene->CreateObject("Swing");
    // Put at the hero's own position so that the tilt turns him in place. The rotation comes after
    // the parenting, so it is combined with his left-facing turn.
    swing.GetTransform().SetPosition(kit.HeroPosition());
    kit.hero->Object().SetParent(&swing);
    swing.GetTransform().SetRotation(engine::Quat::AngleAxis(30, {0, 0, 1}));
    kit.Frames(3);
    const float depth = kit.hero->GetTransform().Rotation().Rotate({0, 0, 1}).z;
    // The tilt has to cause a real rounding error, or the test would pass even with an exact
    // comparison against -1. The next check keeps that error tiny, so he still counts as facing
    // left.
    ASSERT_NE(depth, -1.0f) << "the tilt no longer rounds the facing; pick another angle";
    ASSERT_NEAR(depth, -1.0f, 1e-6f);
    EXPECT_TRUE(kit.boot->GetTransform().Rotation().FacesLeft());
}
