#include "game/player/HeroKit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using engine::Control;

namespace {

// The hook receives the follower, so a test can give it scene values such as minY; left empty, the
// follower keeps its defaults.
HeroKitOptions WithCamera(std::function<void(game::CameraFollow&)> setUp = {}) {
    HeroKitOptions o;
    o.camera = true;
    o.setUpCamera = std::move(setUp);
    return o;
}

engine::Vec3 CameraAt(HeroKit& kit) {
    return kit.camera->GetTransform().Position();
}

} // namespace

// ---- follow and bounds ----------------------------------------------------------------------------

struct BoundsCase {
    const char* name;
    float heroX;
    // A value of 0 counts as not set and becomes -0.63, so in the first three cases the floor lies
    // below the view height of 0.9. With 3 the floor is the higher of the two and the camera rests
    // at 3.
    float minY; // as set in the scene
    float expectX;
    float expectY;
};

void PrintTo(const BoundsCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(CameraBounds, SettlesOnTheHeroInsideTheLevelBoundsAndAboveTheFloor) {
    const BoundsCase& c = GetParam();
    HeroKit kit(WithCamera([&](game::CameraFollow& f) { f.minY = c.minY; }));
    kit.PlaceHero({c.heroX, 0});
    // Ten times the vertical smoothing time of 0.3 s, enough to come within the tolerance.
    kit.Seconds(3);
    EXPECT_NEAR(CameraAt(kit).x, c.expectX, 0.01f);
    EXPECT_NEAR(CameraAt(kit).y, c.expectY, 0.02f);
}

// The hero stands with his feet at 0; the view looks 0.9 above him. Bounds: minX -1.07, maxX 20.
INSTANTIATE_TEST_SUITE_P(Cases, CameraBounds,
                         ::testing::Values(BoundsCase{"Inside", 5, 0, 5, 0.9f},
                                           BoundsCase{"LeftOfMinX", -20, 0, -1.07f, 0.9f},
                                           BoundsCase{"RightOfMaxX", 25, 0, 20, 0.9f},
                                           BoundsCase{"BelowTheFloor", 5, 3, 5, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CameraFollow, FindsTheHeroDefaultsAFloorLeftAtZeroAndForcesDepthMinusTen) {
    HeroKit kit(WithCamera());
    EXPECT_FLOAT_EQ(kit.follow->minY, -0.63f);
    EXPECT_FLOAT_EQ(kit.follow->smoothtimeX, 0.05f);
    EXPECT_FLOAT_EQ(kit.follow->smoothTimeY, 0.3f);
    // Starts from a depth other than -10, so the check below shows that the follower sets it.
    kit.camera->GetTransform().SetPosition(engine::Vec3{0, 1.4f, 3});
    kit.Frames(2);
    EXPECT_FLOAT_EQ(CameraAt(kit).z, -10);
    EXPECT_EQ(kit.follow->player, &kit.hero->Object());
    EXPECT_EQ(kit.follow->playerControl, kit.hero);
}

TEST(CameraFollow, HorizontalSmoothingIsMuchFasterThanVertical) {
    HeroKit kit(WithCamera());
    kit.Seconds(2);
    const engine::Vec3 settled = CameraAt(kit);
    // Puts the camera 3 units left of its resting place and 3 above it. The 0.15 s that follow are
    // three horizontal smoothing times of 0.05 but half a vertical one of 0.3, so x has nearly
    // arrived while y still has more than half its way to go.
    kit.camera->GetTransform().SetPosition(settled - engine::Vec3{3, -3, 0});
    kit.Seconds(0.15);
    EXPECT_LT(std::fabs(CameraAt(kit).x - settled.x), 0.3f);
    EXPECT_GT(std::fabs(CameraAt(kit).y - settled.y), 1.5f);
    kit.Seconds(3);
    EXPECT_NEAR(CameraAt(kit).y, settled.y, 0.01f);
}

struct ScreenCase {
    const char* name;
    int width;
    int height;
    float minX;
    float maxX;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraScreen : public ::testing::TestWithParam<ScreenCase> {};

// 1024 by 768 is 1.33 and 1400 by 1000 is 1.4, both narrow; 1280 by 720 is 1.78 and keeps the
// bounds. Narrow screens move minX from -1.07 to -3.07 and maxX from 20 to 22.
TEST_P(CameraScreen, NarrowScreensWidenBothHorizontalBoundsByTwo) {
    HeroKitOptions o = WithCamera();
    o.screenWidth = GetParam().width;
    o.screenHeight = GetParam().height;
    HeroKit kit(o);
    EXPECT_FLOAT_EQ(kit.follow->minX, GetParam().minX);
    EXPECT_FLOAT_EQ(kit.follow->maxX, GetParam().maxX);
}

INSTANTIATE_TEST_SUITE_P(Ratios, CameraScreen,
                         ::testing::Values(ScreenCase{"FourByThree", 1024, 768, -3.07f, 22},
                                           ScreenCase{"SevenByFive", 1400, 1000, -3.07f, 22},
                                           ScreenCase{"SixteenByNine", 1280, 720, -1.07f, 20}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CameraFollow, HoldsStillWhileTheHeroIsDeadAndFollowsAgainAfterRespawn) {
    HeroKit kit(WithCamera());
    // Away from the checkpoint at x = 0, so that the camera's return after the respawn can be
    // seen.
    kit.PlaceHero({4, 0});
    kit.Seconds(2);
    const engine::Vec3 before = CameraAt(kit);
    kit.hero->Die();
    kit.Seconds(1);
    // Compared exactly: the dead hero has dropped below -1 by now, and even a slight pull after
    // him would show.
    EXPECT_EQ(CameraAt(kit), before);
    EXPECT_LT(kit.HeroPosition().y, -1);

    kit.control->RespawnPlayer(); // back at the checkpoint (0, 1)
    ASSERT_TRUE(kit.RunUntil([&] { return !kit.hero->IsDead(); }, 3));
    kit.Seconds(2);
    EXPECT_NEAR(CameraAt(kit).x, 0, 0.05f);
}

// A long fall outruns the vertical smoothing; the view still keeps the living hero's whole sprite
// (1.35 high from his feet) inside, on every frame of the fall and of the landing, also below the
// camera's floor while he is alive in a pit.
struct FallCase {
    const char* name;
    engine::Vec2 from; // the hero's feet, with the camera settled or set above him
    bool standFirst;   // settle on the pillar's top and run off it, or drop from the air
    float minY;        // the camera's floor
    bool lands;        // on the floor, or into the fall-out zone
};

void PrintTo(const FallCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraFall : public ::testing::TestWithParam<FallCase> {};

TEST_P(CameraFall, TheLivingHeroNeverLeavesTheView) {
    const FallCase& c = GetParam();
    HeroKit kit(WithCamera([&](game::CameraFollow& f) { f.minY = c.minY; }));
    kit.PlaceHero(c.from);
    if (c.standFirst) {
        kit.Seconds(3);
        kit.Press(Control::KeyRight);
    } else {
        kit.camera->GetTransform().SetPosition(engine::Vec3{c.from.x, c.from.y + 0.9f, -10});
    }
    float lowestGap = 1e9f;
    for (int frame = 0; frame < 180 && !kit.hero->IsDead(); ++frame) {
        kit.Frames(1);
        if (kit.hero->IsDead()) {
            break;
        }
        const engine::Vec3 hero = kit.HeroPosition();
        const engine::Vec3 view = CameraAt(kit);
        const float half = kit.camera->orthographicSize;
        ASSERT_GE(hero.y, view.y - half) << "frame " << frame << ": the hero's feet are below the view";
        ASSERT_LE(hero.y + 1.35f, view.y + half) << "frame " << frame << ": his head is above the view";
        lowestGap = std::min(lowestGap, hero.y - (view.y - half));
    }
    if (c.lands) {
        EXPECT_LT(kit.HeroPosition().y, 0.1f) << "he has landed on the floor";
        EXPECT_FALSE(kit.hero->IsDead());
    } else {
        EXPECT_TRUE(kit.hero->IsDead()) << "he fell into the fall-out zone";
    }
    EXPECT_LT(lowestGap, 0.5f) << "the view was pulled along";
}

// The pillar's top is at y 10, its right side at x 8; the floor is at y 0 and ends at x 30, with the
// fall-out zone at y -4 under it.
INSTANTIATE_TEST_SUITE_P(Falls, CameraFall,
                         ::testing::Values(FallCase{"RunOffThePillar", {7, 10}, true, -20, true},
                                           FallCase{"DropFromHighAbove", {-10, 30}, false, -20, true},
                                           FallCase{"IntoAPitBelowTheFloor", {33, 2}, false, 5, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- zoom -----------------------------------------------------------------------------------------

TEST(CameraZoom, ZoomsInAfterTwoIdleSecondsToTheMinimumAndOutToFiveWhileInputIsGiven) {
    HeroKit kit(WithCamera());
    kit.camera->orthographicSize = 5;
    kit.Seconds(1.9);
    EXPECT_FLOAT_EQ(kit.camera->orthographicSize, 5);
    kit.Seconds(1.1); // about one second of zooming in
    // The zoom runs at 0.4 per second once the two idle seconds are over. Of the 3.0 s so far one
    // is left for it, and 5 - 0.4 = 4.6.
    EXPECT_NEAR(kit.camera->orthographicSize, 4.6f, 0.02f);
    EXPECT_TRUE(kit.follow->isZoomIn);
    kit.Seconds(2);
    // At that rate two more seconds would reach 3.8, so it is the limit of 4.2 that holds the
    // size. The last step may pass the limit by up to one frame's share, 0.4 / 60.
    EXPECT_LE(kit.camera->orthographicSize, 4.2f);
    EXPECT_GT(kit.camera->orthographicSize, 4.2f - 0.4f / 60 - 1e-4f);
    EXPECT_FALSE(kit.follow->isZoomIn);

    kit.Press(Control::TouchRight);
    kit.Seconds(1);
    EXPECT_NEAR(kit.camera->orthographicSize, 4.6f, 0.02f);
    kit.Release(Control::TouchRight);
    // The zoom out goes on after the release, and the next zoom in waits three seconds.
    kit.Seconds(1.5);
    // From 4.6 the way to 5 takes one second, so the zoom out has ended within the 1.5 s since the
    // release.
    EXPECT_GE(kit.camera->orthographicSize, 5);
    EXPECT_LT(kit.camera->orthographicSize, 5 + 0.4f / 60 + 1e-4f);
    EXPECT_FALSE(kit.follow->isZoomOut);
    const float zoomedOut = kit.camera->orthographicSize;
    // This ends 2.9 s after the release, just short of the three; the next 0.3 s go past it and
    // the size begins to fall.
    kit.Seconds(1.4);
    EXPECT_FLOAT_EQ(kit.camera->orthographicSize, zoomedOut);
    kit.Seconds(0.3);
    EXPECT_LT(kit.camera->orthographicSize, zoomedOut);
}

TEST(CameraZoom, ASceneSizeOutsideTheRangeIsOnlyPulledBackByTheZoomThatRuns) {
    HeroKit kit(WithCamera());
    kit.camera->orthographicSize = 3;
    kit.Seconds(4);
    EXPECT_FLOAT_EQ(kit.camera->orthographicSize, 3); // zooming in stops at once below 4.2
    kit.Press(Control::TouchLeft);
    kit.Seconds(1);
    // One second at 0.4 takes 3 to 3.4: the size comes back at the zoom's pace and does not jump
    // to the limit.
    EXPECT_NEAR(kit.camera->orthographicSize, 3.4f, 0.02f);
}

// ---- shake ----------------------------------------------------------------------------------------

// The jitter is cosmetic: a shake leaves the gameplay draws (boss drops, pack points) where they were.
TEST(CameraShake, DrawsNothingFromTheGameplayStream) {
    HeroKit kit(WithCamera());
    // A copy of the generator as it stands now. If the shake drew from the original, the two would
    // fall out of step, and the wide range makes an equal next value by chance very unlikely.
    engine::Random untouched = kit.engine->Context().random;
    kit.follow->Shake();
    kit.Seconds(0.5);
    EXPECT_EQ(kit.engine->Context().random.Range(0, 1 << 30), untouched.Range(0, 1 << 30));
}

TEST(CameraShake, JittersWithinEightHundredthsForTwoSecondsAndRestartsOnASecondCall) {
    HeroKit kit(WithCamera());
    kit.Seconds(2);
    kit.follow->Shake();
    const double start = kit.Now();
    float largest = 0;
    bool restarted = false;
    // Ends 0.05 s short of three seconds. The second call comes just after one second and gives
    // two more, so the shake must still run here, whereas the first call alone would have ended at
    // two.
    while (kit.Now() - start < 3.0 - 0.05) {
        kit.Frames(1);
        if (!restarted && kit.Now() - start > 1) {
            kit.follow->Shake();
            restarted = true;
        }
        const float offset = (CameraAt(kit) - kit.follow->originalPos).Magnitude();
        EXPECT_LE(offset, 0.08f + 1e-5f);
        largest = std::max(largest, offset);
    }
    // Without this, a camera that never moved would pass the upper limit checked in the loop.
    EXPECT_GT(largest, 0.04f);
    EXPECT_GT(kit.follow->shakeIntensity, 0); // still shaking: the second call gave two more seconds
    kit.Seconds(0.2);
    EXPECT_FLOAT_EQ(kit.follow->shakeIntensity, 0);
    EXPECT_EQ(CameraAt(kit), kit.follow->originalPos);
}
