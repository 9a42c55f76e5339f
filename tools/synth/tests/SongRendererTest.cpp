/*
 * Renders songs and patches to sample buffers and checks their length, their tails and the join at
 * the loop point. Most song cases parse the same short text, whose sound outlasts its last bar,
 * and compare what Render returns with bar arithmetic or with RenderStraight. The last case does
 * the same kind of check on the song files in the audio source folder. Lengths are compared as
 * exact sample counts, while sound is compared within tolerances scaled to the peak or set as
 * small constants.
 */
#include "SongRenderer.hpp"
#include "ClipLibrary.hpp"
#include "Loudness.hpp"
#include "PatchRenderer.hpp"
#include "SourceParser.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace synth {
namespace {

constexpr int rate = 44100;

// Two bars whose last note, echo and ringing tail run past the end of the loop.
const char* tailSong =
    "song tail\n"
    "  index 0\n"
    "  tempo 132\n" // a step is not a whole number of samples
    "  echo 3 0.5 0.4\n"
    "  instrument lead\n"
    "    wave square 0.25\n"
    "    adsr 0.005 0.1 0.6 0.4\n"
    "    send 0.5\n"
    "  end\n"
    "  instrument hat\n"
    "    wave noise\n"
    "    freq 12000\n"
    "    adsr 0.001 0.05 0 0.02\n"
    "    length 0.05\n"
    "  end\n"
    "  voice lead lead\n"
    "  voice hats hat\n"
    "  pattern a\n"
    "    lead C5:4 E5:4 G5:4 C6:4 | B5:8 . . . . G5:4\n"
    "    hats hat . hat . hat . hat . hat . hat . hat . hat . | hat . hat . hat . hat . hat . hat . "
    "hat . hat .\n"
    "  end\n"
    "  order a\n"
    "end\n";

// Returns a copy, since the library that owns the song ends with this function. at(0) throws if
// the text produced no song.
SongDef ParseSong(const std::string& text) {
    ClipLibrary library;
    SourceParser::ParseText(text, "tail.song", library);
    return library.songs.at(0);
}

TEST(SongRenderer, LoopIsExactlyItsBarsLong) {
    SongDef song = ParseSong(tailSong);
    RenderedSong rendered = SongRenderer(rate).Render(song);
    EXPECT_EQ(rendered.bars, 2);
    double barSamples = song.beatsPerBar * 60.0 / song.tempo * rate;
    // The length is rounded once, over both bars. With four beats to a bar, 132 beats a minute
    // gives 80181.8 samples a bar and 160364 for two.
    EXPECT_EQ(rendered.samples.size(), static_cast<std::size_t>(std::llround(2 * barSamples)));
    EXPECT_EQ(rendered.samples.size(), rendered.loopSamples);
}

// Folding the tail onto the start must give exactly what a listener hears on the second time round.
TEST(SongRenderer, FoldedLoopMatchesTheSecondPassOfAStraightPerformance) {
    SongDef song = ParseSong(tailSong);
    RenderedSong loop = SongRenderer(rate).Render(song);
    RenderedSong straight = SongRenderer(rate).RenderStraight(song, 3);
    std::size_t n = loop.loopSamples;
    // The loop below reads up to index 2n - 1 of the straight rendering, so a shorter one must
    // stop the test here.
    ASSERT_GE(straight.samples.size(), 2 * n);
    double worst = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Samples n to 2n - 1 are the second pass, where the first pass's tail sounds under the
        // new notes. The first pass has no such tail and would not match.
        worst = std::max(worst, std::abs(loop.samples[i] - straight.samples[n + i]));
    }
    EXPECT_LT(worst, 1e-3 * Loudness::Peak(loop.samples));
}

TEST(SongRenderer, UnloopedSongKeepsItsTail) {
    SongDef song = ParseSong(tailSong);
    // Only the flag changes, so samples beyond loopSamples are the tail that a looping render
    // folds back.
    song.loop = false;
    RenderedSong rendered = SongRenderer(rate).Render(song);
    EXPECT_GT(rendered.samples.size(), rendered.loopSamples);
    EXPECT_LT(std::abs(rendered.samples.back()), 1e-3);
}

TEST(PatchRenderer, EffectEndsSilentWhenItsEnvelopeDoes) {
    Patch patch;
    LayerSettings layer;
    layer.startHz = layer.endHz = 440.0;
    layer.length = 0.1;
    layer.release = 0.05;
    layer.delay = 0.02;
    patch.layers.push_back(layer);
    std::vector<double> samples = PatchRenderer(rate).Render(patch, 1);
    // Delay 0.02, length 0.1 and release 0.05 add up to 0.17 s, allowed to be one sample out.
    EXPECT_NEAR(static_cast<double>(samples.size()) / rate, 0.17, 1.0 / rate);
    // rate / 50 is 882 samples, the 0.02 s delay, which must be exactly silent.
    EXPECT_EQ(Loudness::Peak({samples.begin(), samples.begin() + rate / 50}), 0.0);
    EXPECT_LT(std::abs(samples.back()), 0.01);
    EXPECT_GT(Loudness::Peak(samples), 0.5);
}

// The game's own tracks: each a whole number of bars, 30 to 60 s, and seamless at the loop point.
TEST(GameMusic, TracksLoopCleanlyOnWholeBars) {
    ClipLibrary library;
    // The iterator gives files in no set order and does not enter subfolders. The checks below
    // don't depend on the order.
    for (const auto& entry : std::filesystem::directory_iterator(FERNHOP_AUDIO_SOURCE_DIR)) {
        if (entry.path().extension() == ".song") {
            SourceParser::ParseFile(entry.path().string(), library);
        }
    }
    int looping = 0;
    for (const SongDef& song : library.songs) {
        if (!song.loop) {
            continue;
        }
        ++looping;
        SCOPED_TRACE(song.name);
        RenderedSong rendered = SongRenderer(rate).Render(song);
        const std::vector<double>& s = rendered.samples;
        double barSeconds = song.beatsPerBar * 60.0 / song.tempo;
        EXPECT_EQ(s.size(), static_cast<std::size_t>(std::llround(rendered.bars * barSeconds * rate)));
        double seconds = static_cast<double>(s.size()) / rate;
        EXPECT_GE(seconds, 30.0);
        EXPECT_LE(seconds, 60.0);
        // The seam is no bigger a step than the track takes anywhere else, and small in absolute terms.
        double peak = Loudness::Peak(s);
        // When the track loops, the last sample is followed directly by the first, so their
        // difference is the step heard at the seam.
        double seam = std::abs(s.back() - s.front());
        EXPECT_LT(seam, 0.05 * peak);
        std::vector<double> steps;
        for (std::size_t i = 1; i < s.size(); ++i) {
            steps.push_back(std::abs(s[i] - s[i - 1]));
        }
        // nth_element puts the 99th percentile step at that index without a full sort; other
        // positions are not sorted. The percentile keeps a few sharp jumps from setting the limit:
        // with 1000 steps, index 990 is used.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        EXPECT_LE(seam, steps[steps.size() * 99 / 100]);
    }
    // Also fails when no songs are found, which the loop above would pass without checking
    // anything. Update the count when a looping track is added or removed.
    EXPECT_EQ(looping, 3);
}

} // namespace
} // namespace synth
