#pragma once

#include <cstdint>
#include <vector>

namespace atlas {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const Rgba&) const = default;
};

// A plain RGBA picture in memory; row-major, top row first.
class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {});

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return width == 0 || height == 0; }

    Rgba Get(int x, int y) const;
    void Set(int x, int y, Rgba colour);
    bool Opaque(int x, int y) const;

    // Copies `source` with its top-left corner at (x, y); transparent source pixels are skipped when
    // `blend` is set, so sprites can be laid over a background.
    void Blit(const Image& source, int x, int y, bool blend = false);
    // Enlarges `source` by `scale` and lays it over this picture, mixing see-through pixels.
    void BlitScaled(const Image& source, int x, int y, int scale);

    // Writes a copy of the picture's outermost pixels around the rectangle at (x, y), so filtering at
    // the rectangle's edge samples the sprite's own colours rather than a neighbour's.
    void Extrude(int x, int y, int w, int h);

    // A copy with a 1 px border of `colour` wherever a transparent pixel touches an opaque one
    // (4-neighbourhood); the result is two pixels wider and taller.
    Image Outlined(Rgba colour) const;
    // A copy where every opaque pixel also paints its right-hand neighbour, unless that would close a
    // one-pixel gap; one pixel wider.
    Image Emboldened() const;
    Image Scaled(int scale) const;

    const std::vector<Rgba>& Pixels() const { return pixels; }

private:
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
};

} // namespace atlas
