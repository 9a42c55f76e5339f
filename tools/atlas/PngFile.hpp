#pragma once

#include "Image.hpp"

#include <string>

namespace atlas {

// Writes pictures as PNG through SDL2_image.
class PngFile {
public:
    // Returns an empty string on success, else what went wrong.
    static std::string Save(const Image& image, const std::string& path);
};

} // namespace atlas
