#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

// 16-bit PCM mono RIFF/WAVE files.
class WavWriter {
public:
    static std::vector<std::uint8_t> Encode(const std::vector<double>& samples, int sampleRate);
    // Throws std::runtime_error naming the path when the file cannot be written.
    static void Write(const std::string& path, const std::vector<double>& samples, int sampleRate);
};

} // namespace synth
