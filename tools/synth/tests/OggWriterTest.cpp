#include "OggWriter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace synth {
namespace {

namespace fs = std::filesystem;

// A loop of whole sine periods, as the songs are whole bars: its end runs into its start.
std::vector<double> Loop(int rate, double seconds, double hz) {
    std::vector<double> samples(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    }
    return samples;
}

TEST(OggWriter, DecodesToTheSameLengthAndCloseToTheSamplesWithASmoothSeam) {
    const fs::path file = fs::temp_directory_path() / "synth_ogg_loop.ogg";
    const int rate = 44100;
    const std::vector<double> samples = Loop(rate, 2.0, 441); // 882 whole periods
    OggWriter::Write(file.string(), samples, rate);
    EXPECT_LT(fs::file_size(file), samples.size() * 2 / 4) << "at most a quarter of 16-bit PCM";

    int decodedRate = 0;
    const std::vector<double> heard = OggWriter::Read(file.string(), decodedRate);
    fs::remove(file);
    EXPECT_EQ(decodedRate, rate);
    ASSERT_EQ(heard.size(), samples.size()) << "a loop that changes length drifts every round";
    double error = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        error += (heard[i] - samples[i]) * (heard[i] - samples[i]);
    }
    EXPECT_LT(std::sqrt(error / static_cast<double>(samples.size())), 0.01);
    // Round the seam the step from the last sample to the first is no larger than a step inside.
    const double inside = 0.5 * 2 * std::numbers::pi * 441.0 / rate;
    EXPECT_LT(std::abs(heard.front() - heard.back()), 2 * inside);
}

TEST(OggWriter, UnwritableOrUnreadablePathsNameThePath) {
    const std::string missing = "/nonexistent-folder/x.ogg";
    try {
        OggWriter::Write(missing, {0.0, 0.1}, 44100);
        FAIL() << "wrote into a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
    int rate = 0;
    EXPECT_THROW(OggWriter::Read(missing, rate), std::runtime_error);
}

} // namespace
} // namespace synth
