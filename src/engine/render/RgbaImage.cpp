#include "engine/render/RgbaImage.hpp"

#include "engine/render/AssetError.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace engine {

RgbaImage RgbaImage::LoadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        throw AssetError(path, "", std::string("cannot load the image: ") + IMG_GetError());
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        throw AssetError(path, "", std::string("cannot convert the image: ") + SDL_GetError());
    }
    RgbaImage image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int row = 0; row < image.height; ++row) {
        const auto* src =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(row) * rgba->pitch;
        std::copy(src, src + image.width * 4, image.At(0, row));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool RgbaImage::SavePng(const std::string& path, std::string& error) const {
    if (width <= 0 || height <= 0) {
        error = "cannot write '" + path + "': the image is empty";
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()), width,
                                                        height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("cannot wrap the image: ") + SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) {
        error = "cannot write '" + path + "': " + IMG_GetError();
    }
    SDL_FreeSurface(s);
    return ok;
}

} // namespace engine
