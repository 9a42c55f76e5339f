/*
 * Drives the frame limiter with a made-up clock, so its sleeps can be checked to the nanosecond
 * without real waiting. A test adds the work of a frame to the clock and calls EndFrame, which
 * sleeps through the fake, moves the same clock on and returns the time slept. The first EndFrame,
 * or the first after Restart, sleeps a whole period and fixes the schedule that later frames are
 * held to. The last part checks the separate choice between drawing, ticking and waiting.
 */
#include "engine/app/FrameLimiter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A clock that moves only when the game works or the limiter sleeps.
struct FakeTime {
    double now = 0;
    std::vector<double> sleeps;
    // Both callbacks hold this object's address, so it must stay in place and outlive the limiter.
    FrameLimiter Limiter() {
        return FrameLimiter([this] { return now; },
                            [this](double s) {
                                sleeps.push_back(s);
                                now += s;
                            });
    }
};

TEST(FrameLimiter, FastFramesStartOnTheDisplaysBeatWithoutDrift) {
    FakeTime t;
    FrameLimiter limiter = t.Limiter();
    limiter.SetDisplayRate(60);
    std::vector<double> starts;
    for (int i = 0; i < 600; ++i) {
        starts.push_back(t.now);
        t.now += 0.004 + (i % 3) * 0.001; // 4-6 ms of work
        limiter.EndFrame();
    }
    // The first frame's end starts the schedule; from then on frames begin a period apart.
    for (std::size_t i = 1; i < starts.size(); ++i) {
        // Measured from starts[1], not from the frame before, so even tiny errors would add up
        // over 600 frames and show.
        EXPECT_NEAR(starts[i], starts[1] + (i - 1) / 60.0, 1e-9) << "frame " << i;
    }
    ASSERT_EQ(t.sleeps.size(), 600u);
    // Frame 1 works for 5 ms of its 16.67 ms period, which leaves 11.67 ms.
    EXPECT_NEAR(t.sleeps[1], 1 / 60.0 - 0.005, 1e-9) << "sleeps the rest of the frame, not a fixed time";
}

TEST(FrameLimiter, ALateFrameMovesTheScheduleOnInsteadOfABurst) {
    FakeTime t;
    FrameLimiter limiter = t.Limiter();
    limiter.SetDisplayRate(60);
    limiter.EndFrame();
    t.now += 0.1; // a frame of 100 ms: six periods late
    // More than a period late: there is no sleep, and the schedule starts again from now. Keeping
    // the old one would run the following frames without a pause until they caught up.
    EXPECT_EQ(limiter.EndFrame(), 0);
    t.now += 0.005;
    EXPECT_NEAR(limiter.EndFrame(), 1 / 60.0 - 0.005, 1e-9) << "the next frame is a whole period after";

    // Late by less than a period is made up in the next frame.
    FakeTime u;
    FrameLimiter catchUp = u.Limiter();
    catchUp.SetDisplayRate(50);
    catchUp.EndFrame();
    // With a 20 ms period the first end leaves the clock at 20 and the next frame due at 40. It
    // ends at 45, and the one after is still due at 60, so work until 50 leaves 10 ms to sleep.
    u.now += 0.025;
    EXPECT_EQ(catchUp.EndFrame(), 0);
    u.now += 0.005;
    EXPECT_NEAR(catchUp.EndFrame(), 0.010, 1e-9);
}

// Zero, negative and absurdly high rates fall back to 60.
TEST(FrameLimiter, RateComesFromTheDisplayOrIsSixty) {
    struct Case {
        double rate;
        double period;
    };
    for (Case c : {Case{144, 1 / 144.0}, Case{30, 1 / 30.0}, Case{0, 1 / 60.0}, Case{-5, 1 / 60.0},
                   Case{100000, 1 / 60.0}}) {
        FakeTime t;
        FrameLimiter limiter = t.Limiter();
        limiter.SetDisplayRate(c.rate);
        EXPECT_NEAR(limiter.Period(), c.period, 1e-12) << c.rate;
        limiter.EndFrame();
        // The clock began at 0 and the first EndFrame sleeps one whole period, so the clock now
        // reads exactly that.
        EXPECT_NEAR(t.now, c.period, 1e-12) << c.rate;
    }
}

TEST(FrameLimiter, VsyncAddsNoSecondLimit) {
    FakeTime t;
    FrameLimiter limiter = t.Limiter();
    limiter.SetPacedByDisplay(true);
    // Frames of 2 ms would otherwise be slept out to a full period.
    for (int i = 0; i < 10; ++i) {
        t.now += 0.002;
        EXPECT_EQ(limiter.EndFrame(), 0);
    }
    EXPECT_TRUE(t.sleeps.empty());
}

TEST(FrameLimiter, AfterARestartTheScheduleBeginsAtTheNextFrame) {
    FakeTime t;
    FrameLimiter limiter = t.Limiter();
    limiter.EndFrame();
    t.now += 3; // a long paused or hidden stretch
    limiter.Restart();
    t.now += 0.004;
    // Counting from the restart itself would give 4 ms less.
    EXPECT_NEAR(limiter.EndFrame(), 1 / 60.0, 1e-9) << "a full period from where it began again";
}

struct DecideCase {
    std::string name;
    bool hidden, paused, busy;
    double sinceInput;
    FrameLimiter::Activity expected;
};

// gtest finds this by its name and uses it to print the parameter in messages.
void PrintTo(const DecideCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameActivity : public ::testing::TestWithParam<DecideCase> {};

// Hidden outranks the rest, even loading. A paused game is drawn only while it is busy or shortly
// after input, and a running one is drawn however long ago the last input was.
TEST_P(FrameActivity, FollowsWhetherAnyoneWatchesAndAnythingMoves) {
    const DecideCase& c = GetParam();
    EXPECT_EQ(FrameLimiter::Decide(c.hidden, c.paused, c.busy, c.sinceInput), c.expected);
}

using A = FrameLimiter::Activity;
INSTANTIATE_TEST_SUITE_P(Cases, FrameActivity,
                         ::testing::Values(DecideCase{"Playing", false, false, false, 10, A::Draw},
                                           DecideCase{"PausedIdle", false, true, false, 2, A::TickOnly},
                                           DecideCase{"PausedJustPressed", false, true, false, 0.1, A::Draw},
                                           DecideCase{"PausedWhileLoading", false, true, true, 2, A::Draw},
                                           DecideCase{"Hidden", true, false, false, 0, A::Wait},
                                           DecideCase{"HiddenAndPaused", true, true, true, 0, A::Wait}),
                         [](const ::testing::TestParamInfo<DecideCase>& param) { return param.param.name; });

} // namespace
