#pragma once

#include <string>
#include <vector>

namespace synth {

// Ogg Vorbis files (mono), through libsndfile: music is shipped compressed and streamed.
class OggWriter {
public:
    // Throws std::runtime_error naming the path when the file cannot be written.
    static void Write(const std::string& path, const std::vector<double>& samples, int sampleRate);
    // The samples of an Ogg Vorbis file as the game will hear them; throws std::runtime_error
    // naming the path when it cannot be read.
    static std::vector<double> Read(const std::string& path, int& sampleRate);
};

} // namespace synth
