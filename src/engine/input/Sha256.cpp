#include "engine/input/Sha256.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

constexpr std::size_t FileChunkBytes = 64 * 1024; // bytes read from a file at a time
constexpr std::size_t BlockBytes = 64;            // bytes the compression takes at a time
constexpr std::size_t LengthBytes = 8;            // the message length closing the padding

constexpr std::array<std::uint32_t, 64> RoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::array<std::uint32_t, 8> InitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr std::uint32_t Rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

} // namespace

Sha256::Sha256() {
    Reset();
}

void Sha256::Reset() {
    state = InitialState;
    pendingBytes = 0;
    totalBytes = 0;
}

void Sha256::Block(const unsigned char* block) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
        w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
               (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
    }
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 =
            h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + RoundConstants[i] + w[i];
        const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

void Sha256::Update(std::string_view data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t left = data.size();
    totalBytes += left;
    if (pendingBytes > 0) {
        const std::size_t take = std::min(left, BlockBytes - pendingBytes);
        std::memcpy(pending.data() + pendingBytes, bytes, take);
        pendingBytes += take;
        bytes += take;
        left -= take;
        if (pendingBytes < BlockBytes) {
            return;
        }
        Block(pending.data());
        pendingBytes = 0;
    }
    for (; left >= BlockBytes; left -= BlockBytes, bytes += BlockBytes) {
        Block(bytes);
    }
    if (left > 0) {
        std::memcpy(pending.data(), bytes, left);
        pendingBytes = left;
    }
}

std::string Sha256::FinishHex() {
    const std::uint64_t bits = totalBytes * 8;
    // A one bit, zeros up to eight bytes short of a block's end, then the length in bits.
    unsigned char tail[2 * BlockBytes] = {0x80};
    const std::size_t padding =
        (pendingBytes < BlockBytes - LengthBytes ? BlockBytes : 2 * BlockBytes) - pendingBytes - LengthBytes;
    for (std::size_t i = 0; i < LengthBytes; ++i) {
        tail[padding + i] = static_cast<unsigned char>(bits >> (8 * (LengthBytes - 1 - i)));
    }
    Update(std::string_view(reinterpret_cast<const char*>(tail), padding + LengthBytes));
    constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (std::uint32_t word : state) {
        for (int shift = 28; shift >= 0; shift -= 4) {
            hex += digits[(word >> shift) & 0xf];
        }
    }
    Reset();
    return hex;
}

std::string Sha256::HexOf(std::string_view data) {
    Sha256 sha;
    sha.Update(data);
    return sha.FinishHex();
}

std::string Sha256::HexOfFile(const std::filesystem::path& path) {
    std::error_code ec;
    // Opening a directory as a stream can succeed on some platforms, so it is refused first. With
    // the error code, a missing path does not throw here but fails at the open below.
    if (std::filesystem::is_directory(path, ec)) {
        throw std::runtime_error(path.string() + ": is a directory, not a file to hash");
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::runtime_error(path.string() + ": cannot open the file to hash it");
    }
    Sha256 sha;
    std::vector<char> chunk(FileChunkBytes);
    while (stream) {
        stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read is usually short and sets the fail state, yet gcount still gives its
        // bytes: 100000 bytes arrive as 65536 and then 34464.
        sha.Update(std::string_view(chunk.data(), static_cast<std::size_t>(stream.gcount())));
    }
    // Reaching the end also sets failbit, so only badbit tells a real read error.
    if (stream.bad()) {
        throw std::runtime_error(path.string() + ": cannot read the file to hash it");
    }
    return sha.FinishHex();
}

} // namespace engine
