/*
 * Maps raw 64-bit draws onto a requested range. A call uses up one draw, except that an empty
 * integer range leaves the sequence untouched.
 */
#include "engine/core/Random.hpp"

namespace engine {

int Random::Range(int a, int b) {
    if (b <= a) {
        return a;
    }
    // Subtracting in 64 bits avoids int overflow when a is very negative and b very large.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(a + static_cast<std::int64_t>(engine() % span));
}

float Random::Range(float a, float b) {
    // 24 random bits over [0, 2^24] give both ends inclusive.
    constexpr std::uint32_t steps = 1u << 24;
    // Float holds integers up to 2^24 exactly, so the top draw gives a factor of exactly 1.
    std::uint32_t draw = static_cast<std::uint32_t>(engine() % (steps + 1));
    return a + (b - a) * (static_cast<float>(draw) / static_cast<float>(steps));
}

} // namespace engine
