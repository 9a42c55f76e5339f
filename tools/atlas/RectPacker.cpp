/*
 * Sorts the rectangles by falling height, lays them out once for each candidate width and keeps
 * the best sheet. Sorting is done on indexes, so each result is stored at its rectangle's original
 * position and callers can match the two lists by index.
 */
#include "RectPacker.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace atlas {

namespace {

constexpr int minSheetWidth = 128;  // px
constexpr int maxSheetWidth = 8192; // px

// Rounds up, leaving exact powers alone: 64 stays 64 and 65 becomes 128. Values below 1 give 1.
int NextPowerOfTwo(int value) {
    int power = 1;
    while (power < value) {
        power *= 2;
    }
    return power;
}

} // namespace

// Strict comparisons, so rectangles that only share an edge do not overlap.
bool RectPacker::Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

RectPacker::Result RectPacker::PackInto(const std::vector<Size>& sizes, const std::vector<std::size_t>& order,
                                        int width) {
    Result result;
    result.rects.resize(sizes.size());
    result.width = width;
    int shelfY = 0;
    int shelfHeight = 0;
    int cursorX = 0;
    for (const std::size_t index : order) {
        const Size size = sizes[index];
        // `width` must be at least that of the widest rectangle. At width 128, after two of 60,
        // one of 20 would end at 140 and opens a new shelf.
        if (cursorX + size.w > width) {
            shelfY += shelfHeight;
            shelfHeight = 0;
            cursorX = 0;
        }
        result.rects[index] = {cursorX, shelfY, size.w, size.h};
        cursorX += size.w;
        shelfHeight = std::max(shelfHeight, size.h);
    }
    result.height = NextPowerOfTwo(std::max(1, shelfY + shelfHeight));
    return result;
}

RectPacker::Result RectPacker::Pack(const std::vector<Size>& sizes) {
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Ties keep their input order, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sizes[a].h != sizes[b].h ? sizes[a].h > sizes[b].h : sizes[a].w > sizes[b].w;
    });
    int widest = 1;
    for (const Size& size : sizes) {
        if (size.w <= 0 || size.h <= 0) {
            throw std::invalid_argument("cannot pack an empty rectangle");
        }
        widest = std::max(widest, size.w);
    }
    Result best;
    long bestArea = 0;
    for (int width = std::max(minSheetWidth, NextPowerOfTwo(widest)); width <= maxSheetWidth; width *= 2) {
        Result candidate = PackInto(sizes, order, width);
        const long area = static_cast<long>(candidate.width) * candidate.height;
        const bool squarer = candidate.height <= candidate.width * 2;
        // On equal area the narrower sheet, tried first, is kept: 128 by 256 beats 256 by 128. An
        // empty list gives 128 by 1.
        if (squarer && (bestArea == 0 || area < bestArea)) {
            best = std::move(candidate);
            bestArea = area;
        }
    }
    // Reached when the widest rectangle exceeds the largest width or every candidate was more than
    // twice as tall as wide; the shape limit is then dropped.
    if (bestArea == 0) {
        best = PackInto(sizes, order, std::max(maxSheetWidth, NextPowerOfTwo(widest)));
    }
    return best;
}

} // namespace atlas
