/*
 * Packs random and awkward sets of rectangles and checks what any packing must satisfy, not exact
 * positions, so another placement strategy can pass too.
 */
#include "RectPacker.hpp"

#include <gtest/gtest.h>

#include <random>

namespace atlas {
namespace {

// Results must come back in input order, since each is compared with the size at the same index.
void ExpectValidPacking(const std::vector<RectPacker::Size>& sizes) {
    const auto result = RectPacker::Pack(sizes);
    ASSERT_EQ(result.rects.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto& rect = result.rects[i];
        EXPECT_EQ(rect.w, sizes[i].w);
        EXPECT_EQ(rect.h, sizes[i].h);
        EXPECT_GE(rect.x, 0);
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.x + rect.w, result.width);
        EXPECT_LE(rect.y + rect.h, result.height);
        // Starting at i + 1 tests each pair once and no rectangle against itself.
        for (std::size_t j = i + 1; j < sizes.size(); ++j) {
            ASSERT_FALSE(RectPacker::Overlap(rect, result.rects[j])) << "rectangles " << i << " and " << j;
        }
    }
}

TEST(RectPacker, RandomSetsNeverOverlapAndStayInside) {
    // The fixed seed repeats the same generator sequence on each run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::uniform_int_distribution<int> count(1, 300);
        // Every fourth round mixes in sides up to 300.
        std::uniform_int_distribution<int> side(1, round % 4 == 0 ? 300 : 40);
        std::vector<RectPacker::Size> sizes(static_cast<std::size_t>(count(random)));
        for (auto& size : sizes) {
            size = {side(random), side(random)};
        }
        ExpectValidPacking(sizes);
    }
}

TEST(RectPacker, EqualTilesAndOneWideStrip) {
    // The strip is far wider than a square holding the 100 tiles, about 180 pixels a side.
    std::vector<RectPacker::Size> sizes(100, {18, 18});
    sizes.push_back({1000, 3});
    ExpectValidPacking(sizes);
}

TEST(RectPacker, OverlapTouchingEdgesIsNotOverlap) {
    EXPECT_FALSE(RectPacker::Overlap({0, 0, 4, 4}, {4, 0, 4, 4}));
    EXPECT_FALSE(RectPacker::Overlap({0, 0, 4, 4}, {0, 4, 4, 4}));
    EXPECT_TRUE(RectPacker::Overlap({0, 0, 4, 4}, {3, 3, 4, 4}));
    EXPECT_TRUE(RectPacker::Overlap({0, 0, 10, 10}, {2, 2, 2, 2}));
}

} // namespace
} // namespace atlas
