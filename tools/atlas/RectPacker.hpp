#pragma once

#include <vector>

namespace atlas {

// Places rectangles in a sheet without overlap: shelves filled tallest first, trying a few sheet
// widths and keeping the one with the smallest power-of-two area.
class RectPacker {
public:
    struct Size {
        int w = 0;
        int h = 0;
    };
    struct Rect {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };
    struct Result {
        std::vector<Rect> rects; // in the order of the sizes given
        int width = 0;
        int height = 0;
    };

    static Result Pack(const std::vector<Size>& sizes);
    static bool Overlap(const Rect& a, const Rect& b);

private:
    static Result PackInto(const std::vector<Size>& sizes, const std::vector<std::size_t>& order, int width);
};

} // namespace atlas
