/*
 * Checks Oscillator and Envelope by their numbers alone. The frequency cases draw one second of
 * samples and count sign changes, so they test pitch without fixing phase or exact wave shape. The
 * noise case runs equally seeded generators in step, because each call to Next moves an oscillator
 * on. The Envelope cases query Level at chosen times against a gate, the moment the note is
 * released.
 */
#include "Oscillator.hpp"
#include "Envelope.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace synth {
namespace {

constexpr int rate = 44100;

// The first sample is drawn before the loop, so Next is called exactly `samples` times for a
// positive count. Zero counts as non-negative: 0.2, 0.0, -0.2 is one crossing, not two.
int ZeroCrossings(Waveform waveform, double duty, double hz, int samples) {
    Oscillator oscillator(waveform, duty, 1);
    double previous = oscillator.Next(hz, rate);
    int crossings = 0;
    for (int i = 1; i < samples; ++i) {
        double value = oscillator.Next(hz, rate);
        if ((previous < 0.0) != (value < 0.0)) {
            ++crossings;
        }
        previous = value;
    }
    return crossings;
}

std::string WaveName(Waveform w) {
    switch (w) {
    case Waveform::square:
        return "Square";
    case Waveform::triangle:
        return "Triangle";
    case Waveform::saw:
        return "Saw";
    case Waveform::sine:
        return "Sine";
    case Waveform::noise:
        return "Noise";
    }
    return "Wave";
}

struct CrossingCase {
    Waveform waveform;
    double duty;
};

void PrintTo(const CrossingCase& c, std::ostream* os) {
    *os << WaveName(c.waveform) << " duty " << c.duty;
}

class OscillatorFrequency : public testing::TestWithParam<CrossingCase> {};

// A periodic wave at 440 Hz crosses zero twice a cycle: 880 times in one second.
TEST_P(OscillatorFrequency, CrossesZeroTwicePerCycleAt440Hz) {
    int crossings = ZeroCrossings(GetParam().waveform, GetParam().duty, 440.0, rate);
    EXPECT_NEAR(crossings, 880, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Waves, OscillatorFrequency,
    testing::Values(CrossingCase{Waveform::sine, 0.5}, CrossingCase{Waveform::square, 0.5},
                    CrossingCase{Waveform::square, 0.25}, CrossingCase{Waveform::triangle, 0.5},
                    CrossingCase{Waveform::saw, 0.5}),
    [](const testing::TestParamInfo<CrossingCase>& p) {
        // GoogleTest needs unique names made of letters, digits and underscores. The duty as a
        // whole percentage keeps the two square cases apart, as Square50 and Square25.
        return WaveName(p.param.waveform) + std::to_string(static_cast<int>(p.param.duty * 100));
    });

TEST(Oscillator, NarrowPulseHasNoConstantOffset) {
    // At 441 Hz a cycle is exactly 100 samples, so the sum covers whole cycles. A plain pulse
    // between -1 and 1 at this duty would average 0.125 - 0.875 = -0.75.
    Oscillator oscillator(Waveform::square, 0.125, 1);
    double sum = 0.0;
    for (int i = 0; i < rate; ++i) {
        sum += oscillator.Next(441.0, rate);
    }
    EXPECT_NEAR(sum / rate, 0.0, 0.01);
}

TEST(Oscillator, NoiseIsReproducibleFromItsSeedAndStaysInRange) {
    Oscillator first(Waveform::noise, 0.5, 42);
    Oscillator second(Waveform::noise, 0.5, 42);
    Oscillator other(Waveform::noise, 0.5, 43);
    bool differs = false;
    for (int i = 0; i < 2000; ++i) {
        double a = first.Next(8000.0, rate);
        double b = second.Next(8000.0, rate);
        ASSERT_EQ(a, b);
        ASSERT_LE(std::abs(a), 1.0);
        // The short circuit stops drawing from `other` after the first difference, which is
        // enough.
        differs = differs || a != other.Next(8000.0, rate);
    }
    EXPECT_TRUE(differs);
}

TEST(Envelope, RisesToPeakSettlesAndReachesZeroAtTheEnd) {
    Envelope envelope(0.01, 0.05, 0.5, 0.1);
    // Attack ends at 0.01 and decay at 0.06, so 0.2 lies in the sustain. Release adds 0.1 to the
    // gate, giving the end at 0.4.
    double gate = 0.3;
    EXPECT_DOUBLE_EQ(envelope.Level(0.0, gate), 0.0);
    EXPECT_DOUBLE_EQ(envelope.Level(0.01, gate), 1.0);
    EXPECT_DOUBLE_EQ(envelope.Level(0.2, gate), 0.5);
    EXPECT_DOUBLE_EQ(envelope.End(gate), 0.4);
    EXPECT_NEAR(envelope.Level(0.4 - 1e-6, gate), 0.0, 1e-4);
    EXPECT_EQ(envelope.Level(0.4, gate), 0.0);
    EXPECT_EQ(envelope.Level(1.0, gate), 0.0);
}

TEST(Envelope, ReleaseStartsFromWhereAShortNoteWas) {
    // Released mid-attack: the release falls from half level, with no jump up to the peak first.
    Envelope envelope(0.1, 0.1, 0.5, 0.1);
    EXPECT_NEAR(envelope.Level(0.05, 0.05), 0.5, 1e-9);
    // Half of the 0.1 s release has passed, so half of the starting level 0.5 is left.
    EXPECT_NEAR(envelope.Level(0.1, 0.05), 0.25, 1e-9);
    EXPECT_LT(envelope.Level(0.1499, 0.05), 0.001);
}

TEST(Envelope, ZeroTimesStillRampSoNotesDoNotClick) {
    Envelope envelope(0.0, 0.0, 1.0, 0.0);
    // One sample in, the level must still be under half although the attack time is zero.
    EXPECT_LT(envelope.Level(1.0 / rate, 0.1), 0.5);
    EXPECT_GT(envelope.End(0.1), 0.1);
}

} // namespace
} // namespace synth
