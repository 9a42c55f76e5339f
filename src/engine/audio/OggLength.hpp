#pragma once

#include <optional>
#include <string>

namespace engine {

// The length of an Ogg Vorbis file from its headers alone: the sample rate in the first page and
// the sample count in the last page's granule position. No samples are decoded.
class OggLength {
public:
    // Seconds, or nothing with `error` set when the file is missing or not a plain Vorbis stream.
    static std::optional<double> Read(const std::string& path, std::string& error);
};

} // namespace engine
