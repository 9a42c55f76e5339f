/*
 * Checks the bytes WavWriter::Encode produces, and the error Write gives for a path it can't open.
 * Two helpers read numbers and tags straight from the buffer, so the layout is tested without a
 * second WAV reader.
 */
#include "WavWriter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace synth {
namespace {

// WAV stores the low byte first, so the loop starts at the highest byte and shifts: bytes 0x22
// 0x56 give 0x5622, which is 22050.
std::uint32_t Little(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

std::string Tag(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
}

TEST(WavWriter, WritesACanonicalMono16BitHeader) {
    std::vector<double> samples(1001, 0.25);
    std::vector<std::uint8_t> bytes = WavWriter::Encode(samples, 22050);
    // 44 header bytes and 2002 of data make 2046. This must stop the test on a mismatch, because
    // the reads below index the buffer unchecked.
    ASSERT_EQ(bytes.size(), 44u + 2u * samples.size());
    EXPECT_EQ(Tag(bytes, 0), "RIFF");
    EXPECT_EQ(Little(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(Tag(bytes, 8), "WAVE");
    EXPECT_EQ(Tag(bytes, 12), "fmt ");
    EXPECT_EQ(Little(bytes, 16, 4), 16u);    // format chunk size
    EXPECT_EQ(Little(bytes, 20, 2), 1u);     // integer PCM
    EXPECT_EQ(Little(bytes, 22, 2), 1u);     // channels
    EXPECT_EQ(Little(bytes, 24, 4), 22050u); // sample rate
    EXPECT_EQ(Little(bytes, 28, 4), 44100u); // bytes per second
    EXPECT_EQ(Little(bytes, 32, 2), 2u);     // bytes per frame
    EXPECT_EQ(Little(bytes, 34, 2), 16u);    // bits per sample
    EXPECT_EQ(Tag(bytes, 36), "data");
    EXPECT_EQ(Little(bytes, 40, 4), 2u * samples.size());
}

TEST(WavWriter, ScalesAndClampsSamplesToSigned16Bit) {
    std::vector<std::uint8_t> bytes = WavWriter::Encode({0.0, 1.0, -1.0, 0.5, 3.0, -3.0}, 44100);
    // The cast restores the sign: 0x8001 reads as 32769 and becomes -32767.
    auto sample = [&](std::size_t i) { return static_cast<std::int16_t>(Little(bytes, 44 + 2 * i, 2)); };
    EXPECT_EQ(sample(0), 0);
    EXPECT_EQ(sample(1), 32767);
    EXPECT_EQ(sample(2), -32767);
    // 0.5 * 32767 is 16383.5, so the expected value shows rounding, not truncation.
    EXPECT_EQ(sample(3), 16384);
    EXPECT_EQ(sample(4), 32767);
    // Clamping comes before scaling, so -32768 is not reached.
    EXPECT_EQ(sample(5), -32767);
}

TEST(WavWriter, NamesThePathItCannotWrite) {
    try {
        WavWriter::Write("/nonexistent-folder/x.wav", {0.0}, 44100);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/x.wav"), std::string::npos);
    }
}

} // namespace
} // namespace synth
