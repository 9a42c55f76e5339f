/*
 * Turns mono samples into a 16-bit PCM WAV image in memory, then saves it. Encode writes a 44-byte
 * header and the samples through two small append helpers, so the order of the calls is the file
 * layout. Write encodes everything before it opens the file.
 */
#include "WavWriter.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace synth {

namespace {

constexpr int bitsPerSample = 16;
constexpr int channels = 1;
constexpr double fullScale = 32767.0; // largest 16-bit sample

// Appends exactly four characters, so a shorter tag needs its padding, as in "fmt " with the
// trailing space.
void PutText(std::vector<std::uint8_t>& out, const char* text) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(text[i]));
    }
}

// Appends the lowest byte first, whatever the byte order of the host: 44100 in 4 bytes becomes 44
// AC 00 00.
void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xffu));
    }
}

} // namespace

std::vector<std::uint8_t> WavWriter::Encode(const std::vector<double>& samples, int sampleRate) {
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * (bitsPerSample / 8) * channels);
    auto blockAlign = static_cast<std::uint32_t>(channels * bitsPerSample / 8);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutText(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
    PutLittle(out, 36 + dataBytes, 4);
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    PutLittle(out, 16, 4);
    PutLittle(out, 1, 2); // integer PCM
    PutLittle(out, channels, 2);
    PutLittle(out, static_cast<std::uint32_t>(sampleRate), 4);
    PutLittle(out, static_cast<std::uint32_t>(sampleRate) * blockAlign, 4);
    PutLittle(out, blockAlign, 2);
    PutLittle(out, bitsPerSample, 2);
    PutText(out, "data");
    PutLittle(out, dataBytes, 4);
    for (double value : samples) {
        // Clamping first keeps loud samples from wrapping round: 1.5 gives 32767 and -1.5 gives
        // -32767.
        long scaled = std::lround(std::clamp(value, -1.0, 1.0) * fullScale);
        PutLittle(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(scaled)) & 0xffffu, 2);
    }
    return out;
}

void WavWriter::Write(const std::string& path, const std::vector<double>& samples, int sampleRate) {
    std::vector<std::uint8_t> bytes = Encode(samples, sampleRate);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open makes the write fail too, so this check also reports a missing folder.
    if (!out) {
        throw std::runtime_error(path + ": cannot write the file");
    }
}

} // namespace synth
