/*
 * Stores pixels in one array at index y * width + x and builds the drawing operations on Get and
 * Set. Both check bounds: reading outside gives a transparent pixel and writing outside does
 * nothing. The other methods rely on this to look past an edge or draw partly off the picture
 * without checks of their own.
 */
#include "Image.hpp"

#include <algorithm>

namespace atlas {

Image::Image(int w, int h, Rgba fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

Rgba Image::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {};
    }
    return pixels[static_cast<std::size_t>(y) * width + x];
}

void Image::Set(int x, int y, Rgba colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    pixels[static_cast<std::size_t>(y) * width + x] = colour;
}

// Any alpha above 0 counts, so half-transparent pixels are outlined and emboldened like solid
// ones.
bool Image::Opaque(int x, int y) const {
    return Get(x, y).a != 0;
}

void Image::Blit(const Image& source, int x, int y, bool blend) {
    for (int sy = 0; sy < source.height; ++sy) {
        for (int sx = 0; sx < source.width; ++sx) {
            const Rgba colour = source.Get(sx, sy);
            if (blend && colour.a == 0) {
                continue;
            }
            Set(x + sx, y + sy, colour);
        }
    }
}

void Image::BlitScaled(const Image& source, int x, int y, int scale) {
    for (int sy = 0; sy < source.height * scale; ++sy) {
        for (int sx = 0; sx < source.width * scale; ++sx) {
            const Rgba top = source.Get(sx / scale, sy / scale);
            const Rgba below = Get(x + sx, y + sy);
            // Weights by the top pixel's alpha: 200 at alpha 128 over 100 gives (25600 + 12700) /
            // 255 = 150. The result is written as fully opaque, whatever the alpha below.
            auto mix = [&](std::uint8_t a, std::uint8_t b) {
                return static_cast<std::uint8_t>((a * top.a + b * (255 - top.a)) / 255);
            };
            if (top.a != 0) {
                Set(x + sx, y + sy, {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 255});
            }
        }
    }
}

void Image::Extrude(int x, int y, int w, int h) {
    for (int i = 0; i < w; ++i) {
        Set(x + i, y - 1, Get(x + i, y));
        Set(x + i, y + h, Get(x + i, y + h - 1));
    }
    // Runs one row past each end, with the source row clamped, so the four corners get the nearest
    // corner pixel. Needs a height of at least 1.
    for (int j = -1; j <= h; ++j) {
        const int row = std::clamp(y + j, y, y + h - 1);
        Set(x - 1, y + j, Get(x, row));
        Set(x + w, y + j, Get(x + w - 1, row));
    }
}

Image Image::Outlined(Rgba colour) const {
    Image result(width + 2, height + 2);
    result.Blit(*this, 1, 1);
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            if (result.Opaque(x, y)) {
                continue;
            }
            const int sx = x - 1;
            const int sy = y - 1;
            // Tests this picture and not `result`, so outline pixels already written cannot grow
            // further outlines.
            if (Opaque(sx - 1, sy) || Opaque(sx + 1, sy) || Opaque(sx, sy - 1) || Opaque(sx, sy + 1)) {
                result.Set(x, y, colour);
            }
        }
    }
    return result;
}

Image Image::Emboldened() const {
    Image result(width + 1, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (Opaque(x, y)) {
                result.Set(x, y, Get(x, y));
                // A one-pixel gap stays open, so m, w and M keep their strokes apart.
                if (!Opaque(x + 1, y) && !Opaque(x + 2, y)) {
                    result.Set(x + 1, y, Get(x, y));
                }
            }
        }
    }
    return result;
}

Image Image::Scaled(int scale) const {
    Image result(width * scale, height * scale);
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            // Integer division repeats each pixel: at scale 3, columns 0 to 2 read source column
            // 0.
            result.Set(x, y, Get(x / scale, y / scale));
        }
    }
    return result;
}

} // namespace atlas
