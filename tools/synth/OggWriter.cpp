/*
 * Stores mono samples as compressed Ogg Vorbis through libsndfile and reads them back. Both
 * directions hold the file in an owning pointer, so an exception on the way still closes it, and
 * both turn failures into exceptions that name the path.
 */
#include "OggWriter.hpp"

#include <sndfile.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace synth {

namespace {

constexpr double vorbisQuality = 0.4; // 0 (smallest) to 1 (best); about 80 kbit/s for these mono tracks

struct Closer {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using File = std::unique_ptr<SNDFILE, Closer>;

} // namespace

void OggWriter::Write(const std::string& path, const std::vector<double>& samples, int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    File file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) {
        throw std::runtime_error(path + ": cannot write: " + sf_strerror(nullptr));
    }
    double quality = vorbisQuality;
    // The quality has to be set before the first samples are written, because the encoder is set
    // up by then.
    sf_command(file.get(), SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // Limits a copy to full scale, so 1.3 is written as 1.0 while the caller's samples stay as
    // they were.
    std::vector<double> clipped(samples.size());
    std::transform(samples.begin(), samples.end(), clipped.begin(),
                   [](double s) { return std::clamp(s, -1.0, 1.0); });
    const auto count = static_cast<sf_count_t>(clipped.size());
    if (sf_write_double(file.get(), clipped.data(), count) != count) {
        throw std::runtime_error(path + ": cannot write: " + sf_strerror(file.get()));
    }
    // Closing finishes the stream, so its result is checked too. Releasing the pointer first keeps
    // the handle from being closed twice.
    if (sf_close(file.release()) != 0) {
        throw std::runtime_error(path + ": cannot finish the file");
    }
}

std::vector<double> OggWriter::Read(const std::string& path, int& sampleRate) {
    SF_INFO info{};
    File file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        throw std::runtime_error(path + ": cannot read: " + sf_strerror(nullptr));
    }
    if (info.channels != 1 || info.frames < 0) {
        throw std::runtime_error(path + ": expected one channel of samples");
    }
    std::vector<double> samples(static_cast<std::size_t>(info.frames));
    // Shrinks to the number of samples actually decoded.
    samples.resize(static_cast<std::size_t>(sf_read_double(file.get(), samples.data(), info.frames)));
    sampleRate = info.samplerate;
    return samples;
}

} // namespace synth
