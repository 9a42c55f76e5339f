#include "engine/render/RgbaImage.hpp"

#include "engine/core/DataLimits.hpp"
#include "engine/render/AssetError.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>

namespace engine {

namespace {

constexpr std::uint8_t pngFilterSub = 1; // each byte stored as its difference from the pixel on its left

} // namespace

RgbaImage RgbaImage::LoadPng(const std::string& path) {
    if (std::string tooLarge = CheckFileWithin(path, MaxImageBytes); !tooLarge.empty()) {
        throw AssetError(path, "", tooLarge);
    }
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
    // The size check also protects the row loop below, which reads width * 4 bytes per row
    // unchecked.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "cannot write '" + path + "': the image is empty";
        return false;
    }
    // Each row filtered by its left neighbour ("Sub"), which turns pixel art's flat runs into zeros,
    // then deflated as runs: a screenshot is written in a few milliseconds.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Each row gets one extra byte in front for its filter type: a 2 x 3 image takes (8 + 1) * 3 =
    // 27 bytes.
    std::vector<std::uint8_t> filtered((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.data() + rowBytes * static_cast<std::size_t>(y);
        std::uint8_t* out = filtered.data() + (rowBytes + 1) * static_cast<std::size_t>(y);
        out[0] = pngFilterSub;
        // The first pixel has no left neighbour, which PNG counts as zero, so it is stored
        // unchanged.
        std::copy(row, row + 4, out + 1);
        for (std::size_t i = 4; i < rowBytes; ++i) {
            // The difference wraps modulo 256: 10 after 250 is stored as 16, and a reader gets 250
            // + 16 = 266, which wraps to 10.
            out[1 + i] = static_cast<std::uint8_t>(row[i] - row[i - 4]);
        }
    }
    // Runs of equal bytes only: the filtered rows are mostly zeros, and that is all it looks for.
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
        error = "cannot write '" + path + "': compression failed";
        return false;
    }
    // With deflateBound's worst-case size, a single Z_FINISH call can complete the stream.
    std::vector<std::uint8_t> packed(deflateBound(&zs, static_cast<uLong>(filtered.size())));
    zs.next_in = filtered.data();
    zs.avail_in = static_cast<uInt>(filtered.size());
    zs.next_out = packed.data();
    zs.avail_out = static_cast<uInt>(packed.size());
    const int done = deflate(&zs, Z_FINISH);
    packed.resize(zs.total_out);
    deflateEnd(&zs);
    if (done != Z_STREAM_END) {
        error = "cannot write '" + path + "': compression failed";
        return false;
    }

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // PNG stores its integers with the most significant byte first.
    auto put32 = [&file](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            file.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    };
    // The length counts the data alone, while the checksum covers type and data, so start is taken
    // after the length.
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        put32(static_cast<std::uint32_t>(data.size()));
        const std::size_t start = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data.begin(), data.end());
        put32(static_cast<std::uint32_t>(
            crc32(0, file.data() + start, static_cast<uInt>(file.size() - start))));
    };
    std::vector<std::uint8_t> header;
    for (std::uint32_t v : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, adaptive filters, no interlace
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // Closing flushes, so the one test below catches a failed open, write or flush.
    out.close();
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

} // namespace engine
