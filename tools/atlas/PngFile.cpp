#include "PngFile.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace atlas {

std::string PngFile::Save(const Image& image, const std::string& path) {
    // SDL wants a mutable pixel pointer even though saving only reads it.
    std::vector<Rgba> pixels = image.Pixels();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.Width(), image.Height(),
                                                              32, image.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return SDL_GetError();
    }
    const int status = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (status != 0) {
        return IMG_GetError();
    }
    return {};
}

} // namespace atlas
