#include "engine/audio/OggLength.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {

namespace {

constexpr std::size_t pageHeader = 27;        // bytes before a page's segment table
constexpr std::size_t tailBytes = 64 * 1024;  // the last page lies within this much of the end
constexpr std::uint32_t highestRate = 384000; // Hz; more is not a sound file
constexpr unsigned char headerTypeEnd = 0x04; // the page ends its stream

std::uint64_t Little(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

bool IsPage(const std::vector<unsigned char>& data, std::size_t at) {
    return at + pageHeader <= data.size() && std::memcmp(&data[at], "OggS", 4) == 0 && data[at + 4] == 0;
}

} // namespace

std::optional<double> OggLength::Read(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
    auto readAt = [&](std::size_t from, std::size_t count) {
        std::vector<unsigned char> bytes(count);
        in.clear();
        in.seekg(static_cast<std::streamoff>(from));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
        bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
        return bytes;
    };

    // The first page holds only the identification header: 0x01 "vorbis", version, channels, rate.
    const std::vector<unsigned char> head = readAt(0, std::min<std::size_t>(size, 4096));
    if (!IsPage(head, 0)) {
        error = path + ": not an Ogg file";
        return std::nullopt;
    }
    const std::size_t segments = head[26];
    const std::size_t packet = pageHeader + segments;
    if (packet + 16 > head.size() || head[packet] != 0x01 ||
        std::memcmp(&head[packet + 1], "vorbis", 6) != 0) {
        error = path + ": not an Ogg Vorbis stream";
        return std::nullopt;
    }
    const auto channels = head[packet + 11];
    const auto rate = static_cast<std::uint32_t>(Little(&head[packet + 12], 4));
    const auto serial = Little(&head[14], 4);
    if (channels == 0 || rate == 0 || rate > highestRate) {
        error = path + ": sample rate " + std::to_string(rate) + " Hz or " + std::to_string(channels) +
                " channels out of range";
        return std::nullopt;
    }

    // The last page of the stream carries the number of samples in its granule position.
    const std::size_t tailStart = size > tailBytes ? size - tailBytes : 0;
    const std::vector<unsigned char> tail = readAt(tailStart, size - tailStart);
    for (std::size_t at = tail.size() >= pageHeader ? tail.size() - pageHeader + 1 : 0; at-- > 0;) {
        if (!IsPage(tail, at) || Little(&tail[at + 14], 4) != serial) {
            continue;
        }
        const std::uint64_t granule = Little(&tail[at + 6], 8);
        if (granule == ~std::uint64_t{0}) {
            continue; // a page on which no packet ends
        }
        if (!(tail[at + 5] & headerTypeEnd)) {
            break;
        }
        return static_cast<double>(granule) / rate;
    }
    error = path + ": no end of stream (cut short?)";
    return std::nullopt;
}

} // namespace engine
