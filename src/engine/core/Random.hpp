#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one seeded generator that every random draw comes from, so runs repeat.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine(seed), seedValue(seed) {}

    void Seed(std::uint64_t seed) {
        seedValue = seed;
        engine.seed(seed);
    }
    std::uint64_t SeedValue() const { return seedValue; }

    // Integer in [a, b): b is excluded; returns a when the range is empty.
    int Range(int a, int b);
    // Real in [a, b]: both ends included.
    float Range(float a, float b);
    // Real in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 engine;
    std::uint64_t seedValue;
};

} // namespace engine
