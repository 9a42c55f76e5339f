#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Pixels in memory, 4 bytes each (red, green, blue, alpha), rows from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}

    // Throws AssetError naming the file when it cannot be read as an image.
    static RgbaImage LoadPng(const std::string& path);
    // False, with `error` set, when the file cannot be written.
    bool SavePng(const std::string& path, std::string& error) const;

    std::uint8_t* At(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* At(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

} // namespace engine
