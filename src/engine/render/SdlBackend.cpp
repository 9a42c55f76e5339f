#include "engine/render/SdlBackend.hpp"

#include "engine/core/DataLimits.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/render/RgbaImage.hpp"
#include "engine/render/ScaledTextureCache.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace engine {

namespace {

constexpr float minLineWidth = 1.0f;                     // px, so a thin rope never vanishes
constexpr std::size_t cacheBudget = 64u * 1024u * 1024u; // bytes of ready-scaled textures kept
constexpr float wholePixel = 1e-3f;                      // px; a tile size this close to whole is whole

// Clamped first, so values outside 0 to 1 cannot wrap in the byte; 0.5 becomes 127.5 and rounds to
// 128.
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(Clamp(v, 0, 1) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// One row of BlendFill, written so the compiler turns it into vector code: plain arithmetic on
// independent pixels, x / 255 (for x up to 255 * 255 in each 16-bit lane) as (x + 1 + (x >> 8)) >> 8.
// On x86-64 a second copy built for AVX2 (eight pixels a step instead of four) is picked at start
// where the processor has it; the arithmetic is integer, so both give the same bytes.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize")))
#endif
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx2", "default")))
#endif
void BlendRow(std::uint32_t* row, int count, std::uint32_t inva, std::uint32_t addLow, std::uint32_t addHigh) {
    for (int x = 0; x < count; ++x) {
        const std::uint32_t p = row[x];
        std::uint32_t low = (p & 0x00FF00FFu) * inva;
        std::uint32_t high = ((p >> 8) & 0x00FF00FFu) * inva;
        low = (((low + 0x00010001u + ((low >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu) + addLow;
        high = (((high + 0x00010001u + ((high >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu) + addHigh;
        row[x] = low | (high << 8);
    }
}

// SDL's own blend of a translucent colour over a 32-bit surface, channel by channel
// (out = in * (255 - a) / 255 + colour * a / 255), two channels at a time in 16-bit lanes:
// the same bytes as SDL_BlendFillRect at a fraction of its cost, which matters for a menu's
// full-screen dim drawn every frame.
void BlendFill(SDL_Surface* surface, const SDL_Rect& area, SDL_Color c) {
    SDL_Rect r;
    const SDL_Rect bounds{0, 0, surface->w, surface->h};
    if (surface->format->BytesPerPixel != 4 || !SDL_IntersectRect(&area, &bounds, &r)) {
        return;
    }
    const auto mul = [](unsigned x, unsigned y) { return x * y / 255; };
    const std::uint32_t inva = 255u - c.a;
    const std::uint32_t add =
        SDL_MapRGBA(surface->format, static_cast<Uint8>(mul(c.r, c.a)), static_cast<Uint8>(mul(c.g, c.a)),
                    static_cast<Uint8>(mul(c.b, c.a)), c.a);
    const std::uint32_t addLow = add & 0x00FF00FFu;
    const std::uint32_t addHigh = (add >> 8) & 0x00FF00FFu;
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     static_cast<std::size_t>(y) * surface->pitch) +
                    r.x;
        BlendRow(row, r.w, inva, addLow, addHigh);
    }
}

// True when the two items put the same pixels on the frame (their order and owner aside).
bool SamePixels(const DrawItem& a, const DrawItem& b) {
    return a.kind == b.kind && a.source.x == b.source.x && a.source.y == b.source.y &&
           a.source.w == b.source.w && a.source.h == b.source.h && a.dest.x == b.dest.x &&
           a.dest.y == b.dest.y && a.dest.w == b.dest.w && a.dest.h == b.dest.h && a.pivot == b.pivot &&
           a.angle == b.angle && a.flipX == b.flipX && a.flipY == b.flipY && a.tileSize == b.tileSize &&
           a.filled == b.filled && a.from == b.from && a.to == b.to && a.width == b.width &&
           a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
           a.color.a == b.color.a;
}

} // namespace

struct SdlBackend::Impl {
    Target target = Target::Window;
    int logicalW = 0;
    int logicalH = 0;
    bool ownsVideo = false;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr; // the logical view, scaled into the window at Present
    bool fullscreen = false;
    int windowedW = 0; // the window's size and place before it went full screen
    int windowedH = 0;
    int windowedX = 0;
    int windowedY = 0;
    SDL_Texture* atlas = nullptr;
    // The atlas mirrored left to right: a sprite facing left is a plain copy from it, which the
    // software renderer does many times faster than a flipped copy.
    SDL_Texture* mirrored = nullptr;
    int atlasWidth = 0;
    SDL_Color atlasTint{255, 255, 255, 255};
    SDL_Color mirroredTint{255, 255, 255, 255};
    bool caching = true;
    bool software = false; // drawn by SDL's software renderer into `surface`
    // A menu's full-screen dim and the frame it darkened, kept while what lies under it stays the
    // same (a paused level): the next such frame starts from those pixels instead of drawing again.
    std::vector<DrawItem> underDim;
    Color underDimBackground;
    std::vector<std::uint8_t> dimmedFrame;
    bool dimmedValid = false;
    // With menus over menus, the pixels are kept under the top dim, or under the lowest one while
    // what lies between changes (an animated menu under the top one).
    bool keepUnderTop = true;
    std::string path; // how and why, for the log
    ScaledTextureCache cache{cacheBudget};
    std::vector<std::uint8_t> atlasAlpha;             // to tell how a sprite's pixels cover what is behind
    enum class Cover { Opaque, Cutout, Translucent }; // all alpha 255; 0 or 255; anything else too
    // Results of CoverOf by source rectangle, valid for the current atlas.
    std::map<std::tuple<int, int, int, int>, Cover> covers;

    ~Impl() {
        // Textures go before their renderer, because destroying a renderer destroys its textures
        // too. The cache has to be emptied here, as its own destructor runs after this body. The
        // surface outlives the software renderer that draws into it.
        cache.Reset(nullptr);
        DropAtlas();
        if (frame) {
            SDL_DestroyTexture(frame);
        }
        if (renderer) {
            SDL_DestroyRenderer(renderer);
        }
        if (surface) {
            SDL_FreeSurface(surface);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        if (ownsVideo) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    // The largest centred rectangle with the logical proportions. For a 320 x 180 view in 1280 x
    // 800 the scale is min(4, 4.44) = 4, giving 1280 x 720 at (0, 40).
    SDL_Rect Letterbox(int outW, int outH) const {
        float scale = std::min(static_cast<float>(outW) / logicalW, static_cast<float>(outH) / logicalH);
        int w = static_cast<int>(std::lround(logicalW * scale));
        int h = static_cast<int>(std::lround(logicalH * scale));
        return {(outW - w) / 2, (outH - h) / 2, w, h};
    }

    void DropAtlas() {
        dimmedValid = false;
        cache.Reset(renderer);
        covers.clear();
        if (atlas) {
            SDL_DestroyTexture(atlas);
            atlas = nullptr;
        }
        if (mirrored) {
            SDL_DestroyTexture(mirrored);
            mirrored = nullptr;
        }
        atlasTint = mirroredTint = {255, 255, 255, 255};
    }

    // Sends SDL just the parts that differ from the record. This holds as long as code that sets a
    // tint by another way updates the record too, as DrawCached does.
    static void Tint(SDL_Texture* texture, SDL_Color& current, Color c) {
        SDL_Color t = ToSdl(c);
        if (t.r != current.r || t.g != current.g || t.b != current.b) {
            SDL_SetTextureColorMod(texture, t.r, t.g, t.b);
        }
        if (t.a != current.a) {
            SDL_SetTextureAlphaMod(texture, t.a);
        }
        current = t;
    }

    SDL_Texture* MakeTexture(const std::uint8_t* rgba, int w, int h) {
        // The surface borrows the caller's bytes and is only read from; the texture gets its own
        // copy, so the bytes need not outlive this call.
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), w, h, 32,
                                                                 w * 4, SDL_PIXELFORMAT_RGBA32);
        if (!pixels) {
            return nullptr;
        }
        // The renderer picks its own pixel format; a matching one blits far faster in software.
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, pixels);
        SDL_FreeSurface(pixels);
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        }
        return t;
    }

    // Edges rounded to whole pixels, so neighbouring tiles share an edge instead of leaving a seam
    // where each rectangle's position and size were rounded on their own.
    static SDL_FRect Snap(float x, float y, float w, float h) {
        // Tiles 10.4 wide at 0 and 10.4 become 0 to 10 and 10 to 21. Rounding the width separately
        // would end the second at 20 and leave a gap before the third, which starts at 21.
        float x0 = std::round(x), y0 = std::round(y);
        return SDL_FRect{x0, y0, std::round(x + w) - x0, std::round(y + h) - y0};
    }

    // Scans the alpha of a source rectangle once and remembers the answer, so later draws of the
    // same picture cost a lookup.
    Cover CoverOf(const AtlasRect& r) {
        auto key = std::make_tuple(r.x, r.y, r.w, r.h);
        if (auto it = covers.find(key); it != covers.end()) {
            return it->second;
        }
        Cover cover = Cover::Opaque;
        // A rectangle outside the atlas cannot be scanned; calling it translucent sends it to
        // direct drawing.
        if (atlasAlpha.empty() || r.x < 0 || r.y < 0 || r.x + r.w > atlasWidth ||
            static_cast<std::size_t>(r.y + r.h) * atlasWidth > atlasAlpha.size()) {
            cover = Cover::Translucent;
        }
        for (int y = r.y; cover != Cover::Translucent && y < r.y + r.h; ++y) {
            const std::uint8_t* row = atlasAlpha.data() + static_cast<std::size_t>(y) * atlasWidth;
            for (const std::uint8_t* a = row + r.x; a < row + r.x + r.w; ++a) {
                if (*a == 0) {
                    cover = Cover::Cutout;
                } else if (*a != 255) {
                    cover = Cover::Translucent;
                    // Leaves this row, and the outer loop's condition then ends the scan, since
                    // nothing found later could change the answer.
                    break;
                }
            }
        }
        covers.emplace(key, cover);
        return cover;
    }

    // Where drawing returns after the cache has rendered a texture. It is null in surface mode,
    // which SDL takes as the renderer's default target.
    SDL_Texture* DrawTarget() const { return frame; }

    // The software path's frame into the window's own surface: copied when it fits one to one,
    // scaled nearest-neighbour otherwise, with black painted on the letterbox's bars only.
    void PresentSurface() {
        SDL_RenderFlush(renderer);
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        if (!shown) {
            return;
        }
        SDL_Rect box = Letterbox(shown->w, shown->h);
        const Uint32 black = SDL_MapRGB(shown->format, 0, 0, 0);
        const SDL_Rect bars[4] = {{0, 0, shown->w, box.y},
                                  {0, box.y + box.h, shown->w, shown->h - box.y - box.h},
                                  {0, box.y, box.x, box.h},
                                  {box.x + box.w, box.y, shown->w - box.x - box.w, box.h}};
        for (const SDL_Rect& bar : bars) {
            if (bar.w > 0 && bar.h > 0) {
                SDL_FillRect(shown, &bar, black);
            }
        }
        if (box.w == surface->w && box.h == surface->h) {
            SDL_BlitSurface(surface, nullptr, shown, &box);
        } else {
            SDL_BlitScaled(surface, nullptr, shown, &box);
        }
        SDL_UpdateWindowSurface(window);
    }

    // A one-to-one copy with the item's tint; opaque pictures at full alpha are copied unblended.
    void Paint(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to, Color color, bool solid) {
        SDL_Color t = ToSdl(color);
        // Set without comparing, as cached textures have no tint record.
        SDL_SetTextureColorMod(texture, t.r, t.g, t.b);
        SDL_SetTextureAlphaMod(texture, t.a);
        SDL_SetTextureBlendMode(texture, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer, texture, &from, &to);
    }

    // The cached form of a sprite: false when the item has no such form and is drawn directly.
    bool DrawCached(const DrawItem& item, const SDL_Rect& src, const SDL_FRect& dst) {
        // SDL blends a partly transparent pixel one step differently when it copies one to one than
        // when it scales, unless the sprite is faded too (then both go through the same blend): an
        // unfaded translucent sprite is drawn directly, so the picture stays the same to the last bit.
        // Faded ones (the touch buttons) are scaled once and blended from the ready copy.
        const Cover cover = CoverOf(item.source);
        const bool faded = ToSdl(item.color).a < 255;
        if (cover == Cover::Translucent && !faded) {
            return false;
        }
        const bool solid = cover == Cover::Opaque && !faded;
        if (item.tileSize.x > 0 && item.tileSize.y > 0) {
            return DrawTiledCached(item, src, solid);
        }
        if (item.angle != 0 || item.flipY || (item.flipX && !mirrored)) {
            return false;
        }
        SDL_Texture* source = item.flipX ? mirrored : atlas;
        SDL_Rect from = item.flipX ? SDL_Rect{atlasWidth - src.x - src.w, src.y, src.w, src.h} : src;
        SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                    static_cast<int>(dst.h)};
        if (to.w <= 0 || to.h <= 0) {
            return true;
        }
        if (to.w != src.w || to.h != src.h) {
            SDL_Texture* scaled = cache.Get(source, from, to.w, to.h, 1, DrawTarget());
            if (!scaled) {
                return false;
            }
            source = scaled;
            from = {0, 0, to.w, to.h};
        }
        Paint(source, from, to, item.color, solid);
        if (source == atlas || source == mirrored) {
            SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
            (source == atlas ? atlasTint : mirroredTint) = ToSdl(item.color);
        }
        return true;
    }

    // A tiled area as rows of a ready-made strip of its tiles. The tiles sit where the direct drawing
    // puts them, so that only works while every column (and row) has the same whole-pixel size: a
    // fractional tile size repeated is drawn directly.
    bool DrawTiledCached(const DrawItem& item, const SDL_Rect& src, bool solid) {
        const float tw = item.tileSize.x;
        const float th = item.tileSize.y;
        float startX = item.dest.x;
        // Skips whole tiles beyond the left edge: from -100 with tiles of 16, floor(6.25) = 6
        // tiles are skipped and drawing starts at -4.
        if (startX + tw < 0) {
            startX += std::floor(-startX / tw) * tw;
        }
        float startY = item.dest.y;
        if (startY + th < 0) {
            startY += std::floor(-startY / th) * th;
        }
        // The area's edge crops the last tile, while the shown edge, limited to the view, decides
        // how many tiles are needed.
        const int areaRight = static_cast<int>(std::round(item.dest.x + item.dest.w));
        const int areaBottom = static_cast<int>(std::round(item.dest.y + item.dest.h));
        const int shownRight = std::min(areaRight, logicalW);
        const int shownBottom = std::min(areaBottom, logicalH);
        const int x0 = static_cast<int>(std::round(startX));
        const int y0 = static_cast<int>(std::round(startY));
        const int tileW = static_cast<int>(std::round(startX + tw)) - x0;
        const int tileH = static_cast<int>(std::round(startY + th)) - y0;
        // An area out of view counts as drawn, but a tile that rounds to no size is left to the
        // direct route.
        if (tileW <= 0 || tileH <= 0 || x0 >= shownRight || y0 >= shownBottom) {
            return tileW > 0 && tileH > 0;
        }
        // A single column or row repeats nothing, so its size may be fractional.
        const bool columns = x0 + tileW < shownRight;
        const bool rows = y0 + tileH < shownBottom;
        // Repeated fractional sizes round to mixed widths: 10.4 puts edges at 0, 10, 21 and 31,
        // which one strip of equal tiles cannot match.
        if ((columns && std::fabs(tw - std::round(tw)) > wholePixel) ||
            (rows && std::fabs(th - std::round(th)) > wholePixel)) {
            return false;
        }
        // Rounded up to cover the last partial tile: 100 pixels of 16 need (100 + 15) / 16 = 7
        // columns.
        const int count = (shownRight - x0 + tileW - 1) / tileW;
        SDL_Texture* strip = cache.Get(atlas, src, tileW, tileH, count, DrawTarget());
        if (!strip) {
            return false;
        }
        // Cuts the strip at the area's right edge; it also hides extra columns when the cache
        // returns a longer strip than asked for.
        const int width = std::min(count * tileW, areaRight - x0);
        for (int y = y0; y < shownBottom; y += tileH) {
            const int height = std::min(tileH, areaBottom - y);
            Paint(strip, {0, 0, width, height}, {x0, y, width, height}, item.color, solid);
        }
        return true;
    }

    // Tries the cached route first, then picks the cheapest direct one: the mirrored atlas, tiles,
    // a plain copy, and last SDL's rotating and flipping copy. Without an atlas or a source area
    // nothing is drawn.
    void DrawSprite(const DrawItem& item) {
        if (!atlas || item.source.w <= 0 || item.source.h <= 0) {
            return;
        }
        SDL_Rect src{item.source.x, item.source.y, item.source.w, item.source.h};
        SDL_FRect dst = Snap(item.dest.x, item.dest.y, item.dest.w, item.dest.h);
        if (caching && DrawCached(item, src, dst)) {
            return;
        }
        // When the mirrored texture is missing, the sprite falls through to the flipping copy
        // below.
        const bool plainMirror = item.flipX && !item.flipY && item.angle == 0 && mirrored;
        if (plainMirror && item.tileSize.x <= 0) {
            Tint(mirrored, mirroredTint, item.color);
            SDL_Rect from{atlasWidth - src.x - src.w, src.y, src.w, src.h};
            SDL_RenderCopyF(renderer, mirrored, &from, &dst);
            return;
        }
        Tint(atlas, atlasTint, item.color);
        if (item.tileSize.x > 0 && item.tileSize.y > 0) {
            DrawTiled(item, src);
            return;
        }
        int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
        if (item.angle == 0 && flip == 0) {
            SDL_RenderCopyF(renderer, atlas, &src, &dst);
            return;
        }
        // SDL measures the centre of rotation from the destination's top left corner, and the
        // angle in degrees clockwise.
        SDL_FPoint centre{item.pivot.x, item.pivot.y};
        SDL_RenderCopyExF(renderer, atlas, &src, &dst, item.angle, &centre,
                          static_cast<SDL_RendererFlip>(flip));
    }

    // Tiles are laid from the top left of the area; the last row and column are cropped.
    void DrawTiled(const DrawItem& item, const SDL_Rect& src) {
        const float tw = item.tileSize.x;
        const float th = item.tileSize.y;
        const float right = item.dest.x + item.dest.w;
        const float bottom = item.dest.y + item.dest.h;
        // Skip the tiles left of or above the view so a long strip costs only what shows.
        float startX = item.dest.x;
        if (startX + tw < 0) {
            startX += std::floor(-startX / tw) * tw;
        }
        float startY = item.dest.y;
        if (startY + th < 0) {
            startY += std::floor(-startY / th) * th;
        }
        const float viewRight = static_cast<float>(logicalW);
        const float viewBottom = static_cast<float>(logicalH);
        // Each tile's position and size are snapped together, so neighbours meet even at
        // fractional sizes.
        for (float y = startY; y < bottom && y < viewBottom; y += th) {
            float h = std::min(th, bottom - y);
            for (float x = startX; x < right && x < viewRight; x += tw) {
                float w = std::min(tw, right - x);
                SDL_Rect part = src;
                // A cropped tile takes the same share of its source: 8 of 32 pixels from a source
                // 16 wide gives 4. At least one pixel is kept, so a thin sliver still has
                // something to copy.
                part.w = std::max(1, static_cast<int>(std::lround(src.w * (w / tw))));
                part.h = std::max(1, static_cast<int>(std::lround(src.h * (h / th))));
                SDL_FRect dst = Snap(x, y, w, h);
                SDL_RenderCopyF(renderer, atlas, &part, &dst);
            }
        }
    }

    // The translucent filled rectangles over the whole view (menus' dims), in drawing order.
    std::vector<std::size_t> Dims(const std::vector<DrawItem>& items) const {
        std::vector<std::size_t> dims;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const DrawItem& it = items[i];
            if (it.kind == DrawItem::Kind::Rect && it.filled && it.color.a < 1 && it.dest.x <= 0 &&
                it.dest.y <= 0 && it.dest.x + it.dest.w >= logicalW && it.dest.y + it.dest.h >= logicalH) {
                dims.push_back(i);
            }
        }
        return dims;
    }

    bool SameUnderDim(const std::vector<DrawItem>& items, std::size_t dim, Color background) const {
        if (!dimmedValid || underDim.size() != dim + 1 || background.r != underDimBackground.r ||
            background.g != underDimBackground.g || background.b != underDimBackground.b) {
            return false;
        }
        for (std::size_t i = 0; i <= dim; ++i) {
            if (!SamePixels(items[i], underDim[i])) {
                return false;
            }
        }
        return true;
    }

    void KeepDimmed(const std::vector<DrawItem>& items, std::size_t dim, Color background) {
        SDL_RenderFlush(renderer);
        underDim.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(dim) + 1);
        underDimBackground = background;
        const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
        dimmedFrame.assign(pixels, pixels + static_cast<std::size_t>(surface->pitch) * surface->h);
        dimmedValid = true;
    }

    // True when the item paints every pixel of the view opaquely, so nothing under it needs clearing.
    bool CoversView(const DrawItem& item) {
        if (item.kind != DrawItem::Kind::Sprite || !atlas || item.color.a < 1 || item.angle != 0 ||
            item.flipY || item.source.w <= 0 || item.source.h <= 0 || CoverOf(item.source) != Cover::Opaque) {
            return false;
        }
        SDL_FRect dst = Snap(item.dest.x, item.dest.y, item.dest.w, item.dest.h);
        return dst.x <= 0 && dst.y <= 0 && dst.x + dst.w >= logicalW && dst.y + dst.h >= logicalH;
    }

    void DrawRect(const DrawItem& item) {
        SDL_Color c = ToSdl(item.color);
        if (item.filled && software && c.a < 255) {
            // The software renderer's own rounding of the rectangle, then the same blend done faster.
            SDL_RenderFlush(renderer);
            if (c.a > 0) {
                BlendFill(surface,
                          {static_cast<int>(item.dest.x), static_cast<int>(item.dest.y),
                           std::max(static_cast<int>(item.dest.w), 1),
                           std::max(static_cast<int>(item.dest.h), 1)},
                          c);
            }
            return;
        }
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_FRect r{item.dest.x, item.dest.y, item.dest.w, item.dest.h};
        if (item.filled) {
            SDL_RenderFillRectF(renderer, &r);
        } else {
            SDL_RenderDrawRectF(renderer, &r);
        }
    }

    void DrawLine(const DrawItem& item) {
        Vec2 d = (item.to - item.from).Normalized();
        // Without a direction there is no side to widen towards, so the line is left out.
        if (d == Vec2{}) {
            return;
        }
        // Half the width to each side, at right angles to the line. From (10, 10) to (20, 10) at
        // width 4, n is (0, 2) and the corners run from y = 8 to y = 12.
        Vec2 n = Vec2{-d.y, d.x} * (std::max(item.width, minLineWidth) * 0.5f);
        SDL_Color c = ToSdl(item.color);
        SDL_Vertex v[4];
        Vec2 corners[4] = {item.from + n, item.from - n, item.to - n, item.to + n};
        for (int i = 0; i < 4; ++i) {
            v[i].position = {corners[i].x, corners[i].y};
            v[i].color = c;
            v[i].tex_coord = {0, 0};
        }
        // Two triangles that share the diagonal from corner 0 to corner 2.
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer, nullptr, v, 4, indices, 6);
    }
};

SdlBackend::SdlBackend() : impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, because deleting it needs the full type.
SdlBackend::~SdlBackend() = default;

bool SdlBackend::SoftwareRasterizer(const std::string& glRenderer) {
    std::string name;
    for (char c : glRenderer) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char* cpu :
         {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "lavapipe"}) {
        if (name.find(cpu) != std::string::npos) {
            return true;
        }
    }
    return false;
}

namespace {

// The GL renderer's own name (GL_RENDERER) while its context is current; empty for other renderers.
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string(info.name).rfind("opengl", 0) != 0) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int glRenderer = 0x1F01; // GL_RENDERER
    const unsigned char* text = getString ? getString(glRenderer) : nullptr;
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

bool SdlBackend::Open(Target target, int windowWidth, int windowHeight, int logicalWidth, int logicalHeight,
                      const std::string& title, std::string& error, Choice choice) {
    impl = std::make_unique<Impl>();
    impl->target = target;
    impl->logicalW = logicalWidth;
    impl->logicalH = logicalHeight;
    // The software renderer on a surface of ours, in `format`: its pixels can be worked on directly.
    const auto openSurface = [&](Uint32 format) {
        impl->surface = SDL_CreateRGBSurfaceWithFormat(0, logicalWidth, logicalHeight, 32, format);
        if (!impl->surface) {
            error = std::string("cannot make the frame's surface: ") + SDL_GetError();
            return false;
        }
        // Copied into the window as it is, never blended over it.
        SDL_SetSurfaceBlendMode(impl->surface, SDL_BLENDMODE_NONE);
        impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
        if (!impl->renderer) {
            error = std::string("cannot make the software renderer: ") + SDL_GetError();
            return false;
        }
        impl->software = true;
        return true;
    };
    if (target == Target::Surface) {
        if (!openSurface(SDL_PIXELFORMAT_ARGB8888)) {
            return false;
        }
        impl->path = "software, off-screen";
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        impl->ownsVideo = true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        // The software path's window surface goes straight to the display: SDL would otherwise present
        // it through a GL texture, which without a GPU costs more CPU than the frame itself.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        impl->window =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                             windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!impl->window) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            return false;
        }
        std::string why = "asked for";
        if (choice != Choice::Software) {
            impl->renderer = SDL_CreateRenderer(impl->window, -1,
                                                SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                    SDL_RENDERER_TARGETTEXTURE);
            SDL_RendererInfo info;
            const std::string gl = impl->renderer ? GlRendererName(impl->renderer) : std::string();
            if (!impl->renderer) {
                why = "no GPU renderer";
            } else if (SDL_GetRendererInfo(impl->renderer, &info) == 0 &&
                       (info.flags & SDL_RENDERER_SOFTWARE)) {
                why = "SDL picked its software renderer";
            } else if (choice == Choice::Auto && SoftwareRasterizer(gl)) {
                why = "the GPU renderer is " + gl + ", which draws on the CPU";
            } else {
                impl->path = std::string("GPU: ") + info.name + (gl.empty() ? "" : " on " + gl);
            }
            if (impl->path.empty() && impl->renderer) {
                SDL_DestroyRenderer(impl->renderer);
                impl->renderer = nullptr;
            }
        }
        if (!impl->renderer) {
            SDL_Surface* shown = SDL_GetWindowSurface(impl->window);
            const Uint32 format = shown && shown->format->BytesPerPixel == 4 &&
                                          !SDL_ISPIXELFORMAT_INDEXED(shown->format->format)
                                      ? shown->format->format
                                      : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
            if (!openSurface(format)) {
                return false;
            }
            impl->path = "software (" + why + ")";
        } else {
            impl->frame = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, logicalWidth, logicalHeight);
            if (!impl->frame) {
                error = std::string("cannot make the frame texture: ") + SDL_GetError();
                return false;
            }
            SDL_SetTextureScaleMode(impl->frame, SDL_ScaleModeNearest);
            // The frame covers its letterbox whole: copied, not blended over the black bars' colour.
            SDL_SetTextureBlendMode(impl->frame, SDL_BLENDMODE_NONE);
        }
    }
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    impl->cache.Reset(impl->renderer);
    return true;
}

const std::string& SdlBackend::Path() const {
    return impl->path;
}

bool SdlBackend::Software() const {
    return impl->software;
}

void SdlBackend::SetAtlas(const Atlas& atlas) {
    if (!impl->renderer || atlas.Rgba().empty()) {
        return;
    }
    // Runs before the new textures are made, since it also clears the covers and tints that belong
    // to the old ones.
    impl->DropAtlas();
    const int w = atlas.Width();
    const int h = atlas.Height();
    impl->atlas = impl->MakeTexture(atlas.Rgba().data(), w, h);
    std::vector<std::uint8_t> flipped(atlas.Rgba().size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* from = atlas.Rgba().data() + (static_cast<std::size_t>(y) * w + x) * 4;
            // Moves whole pixels, keeping the channel order: in a row of 4, the pixel at x = 0
            // goes to x = 3.
            std::copy(from, from + 4, flipped.data() + (static_cast<std::size_t>(y) * w + (w - 1 - x)) * 4);
        }
    }
    impl->mirrored = impl->MakeTexture(flipped.data(), w, h);
    impl->atlasWidth = w;
    impl->atlasAlpha.resize(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < impl->atlasAlpha.size(); ++i) {
        // Alpha is the fourth byte of each pixel; keeping it lets CoverOf work without reading
        // textures back.
        impl->atlasAlpha[i] = atlas.Rgba()[i * 4 + 3];
    }
}

void SdlBackend::SetCaching(bool enabled) {
    impl->caching = enabled;
    impl->dimmedValid = false;
    if (!enabled) {
        impl->cache.Reset(impl->renderer);
    }
}

std::size_t SdlBackend::CachedTextures() const {
    return impl->cache.Entries();
}

// The refresh rate in Hz of the display the window is on, or 0 when there is no window or SDL
// cannot tell.
double SdlBackend::DisplayRate() const {
    if (!impl->window) {
        return 0;
    }
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(impl->window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

bool SdlBackend::WindowHidden() const {
    return impl->window && (SDL_GetWindowFlags(impl->window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

bool SdlBackend::PacedByDisplay() const {
    SDL_RendererInfo info;
    if (!impl->window || !impl->renderer || impl->software ||
        SDL_GetRendererInfo(impl->renderer, &info) != 0) {
        return false;
    }
    // The software renderer reports vsync when asked for it, yet presents at once.
    return (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
}

void SdlBackend::Render(const std::vector<DrawItem>& items, Color background) {
    if (!impl->renderer) {
        return;
    }
    if (impl->frame) {
        SDL_SetRenderTarget(impl->renderer, impl->frame);
    }
    // Under a menu's dim that darkens the same picture as last frame, start from last frame's pixels.
    const std::vector<std::size_t> dims = impl->software ? impl->Dims(items) : std::vector<std::size_t>{};
    std::size_t first = 0;
    std::size_t keepAt = items.size();
    for (auto d = dims.rbegin(); d != dims.rend() && first == 0; ++d) {
        if (impl->SameUnderDim(items, *d, background)) {
            SDL_RenderFlush(impl->renderer);
            std::copy(impl->dimmedFrame.begin(), impl->dimmedFrame.end(),
                      static_cast<std::uint8_t*>(impl->surface->pixels));
            first = *d + 1;
        }
    }
    if (first == 0 && !dims.empty()) {
        if (impl->dimmedValid && dims.size() > 1) {
            impl->keepUnderTop = !impl->keepUnderTop;
        }
        keepAt = impl->keepUnderTop ? dims.back() : dims.front();
    }
    if (dims.empty()) {
        impl->dimmedValid = false;
    }
    if (first == 0 && (items.empty() || !impl->CoversView(items.front()))) {
        // An opaque sky over the whole view paints every pixel: clearing first would be wasted.
        SDL_Color bg = ToSdl(background);
        SDL_SetRenderDrawColor(impl->renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(impl->renderer);
    }
    for (std::size_t i = first; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        switch (item.kind) {
        case DrawItem::Kind::Sprite:
            impl->DrawSprite(item);
            break;
        case DrawItem::Kind::Rect:
            impl->DrawRect(item);
            break;
        case DrawItem::Kind::Line:
            impl->DrawLine(item);
            break;
        }
        if (i == keepAt) {
            impl->KeepDimmed(items, keepAt, background);
        }
    }
    impl->cache.EndFrame();
    SDL_RenderFlush(impl->renderer);
}

void SdlBackend::Present() {
    if (!impl->renderer || !impl->window) {
        return;
    }
    if (impl->software) {
        impl->PresentSurface();
        return;
    }
    SDL_SetRenderTarget(impl->renderer, nullptr);
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(impl->renderer, &outW, &outH);
    SDL_Rect box = impl->Letterbox(outW, outH);
    // Only the letterbox's bars need their black: the frame covers the rest.
    if (box.x > 0 || box.y > 0 || box.w < outW || box.h < outH) {
        SDL_SetRenderDrawColor(impl->renderer, 0, 0, 0, 255);
        SDL_RenderClear(impl->renderer);
    }
    SDL_RenderCopy(impl->renderer, impl->frame, nullptr, &box);
    SDL_RenderPresent(impl->renderer);
}

bool SdlBackend::SaveScreenshot(const std::string& path, std::string& error) {
    if (!impl->renderer) {
        error = "the renderer is not open";
        return false;
    }
    // Sized to the logical view, so a screenshot does not depend on the window's size or its bars.
    RgbaImage shot(impl->logicalW, impl->logicalH);
    const int pitch = impl->logicalW * 4;
    if (impl->frame) {
        // SDL reads from the current target, so the frame is selected first and the window is put
        // back before the result is checked.
        SDL_SetRenderTarget(impl->renderer, impl->frame);
        int rc =
            SDL_RenderReadPixels(impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot.pixels.data(), pitch);
        SDL_SetRenderTarget(impl->renderer, nullptr);
        if (rc != 0) {
            error = std::string("cannot read the frame back: ") + SDL_GetError();
            return false;
        }
    } else {
        // Pending commands must reach the surface before its pixels are read directly.
        SDL_RenderFlush(impl->renderer);
        if (SDL_ConvertPixels(impl->surface->w, impl->surface->h, impl->surface->format->format,
                              impl->surface->pixels, impl->surface->pitch, SDL_PIXELFORMAT_RGBA32,
                              shot.pixels.data(), pitch) != 0) {
            error = std::string("cannot read the frame back: ") + SDL_GetError();
            return false;
        }
    }
    return shot.SavePng(path, error);
}

// Undoes the letterbox. With 320 x 180 shown in a 1280 x 800 window, (640, 400) becomes (160, 90);
// a point on the bars falls outside the view, such as y = 0 giving -10.
Vec2 SdlBackend::WindowToLogical(Vec2 windowPoint) const {
    if (!impl->window) {
        return windowPoint;
    }
    int w = 0;
    int h = 0;
    // Uses window units rather than output pixels, matching the units of the point passed in.
    SDL_GetWindowSize(impl->window, &w, &h);
    if (w <= 0 || h <= 0) {
        return windowPoint;
    }
    SDL_Rect box = impl->Letterbox(w, h);
    return {(windowPoint.x - box.x) * impl->logicalW / static_cast<float>(box.w),
            (windowPoint.y - box.y) * impl->logicalH / static_cast<float>(box.h)};
}

} // namespace engine

namespace engine {

// Full screen is a borderless window laid over the whole display, not the system's full-screen
// state: that state is a request to a window manager, and without one (a bare X server, a kiosk)
// nothing acts on it while SDL reports the desktop's size, so the picture was laid out for a
// window the player never got. Moving and sizing a window works with or without one.
bool SdlBackend::SetFullscreen(bool on) {
    if (!impl->window || on == impl->fullscreen) {
        return impl->window != nullptr;
    }
    if (on) {
        SDL_Rect bounds;
        const int display = SDL_GetWindowDisplayIndex(impl->window);
        if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
            return false;
        }
        SDL_GetWindowSize(impl->window, &impl->windowedW, &impl->windowedH);
        SDL_GetWindowPosition(impl->window, &impl->windowedX, &impl->windowedY);
        SDL_SetWindowBordered(impl->window, SDL_FALSE);
        SDL_SetWindowPosition(impl->window, bounds.x, bounds.y);
        SDL_SetWindowSize(impl->window, bounds.w, bounds.h);
        SDL_RaiseWindow(impl->window);
    } else {
        SDL_SetWindowBordered(impl->window, SDL_TRUE);
        if (impl->windowedW > 0 && impl->windowedH > 0) {
            SDL_SetWindowSize(impl->window, impl->windowedW, impl->windowedH);
            SDL_SetWindowPosition(impl->window, impl->windowedX, impl->windowedY);
        }
    }
    impl->fullscreen = on;
    return true;
}

bool SdlBackend::WindowSize(int& width, int& height) const {
    if (!impl->window || impl->target != Target::Window) {
        return false;
    }
    SDL_GetWindowSize(impl->window, &width, &height);
    return width > 0 && height > 0;
}

bool SdlBackend::Fullscreen() const {
    return impl->window && impl->fullscreen;
}

bool SdlBackend::SetIcon(const std::string& pngPath, std::string& error) {
    if (!impl->window) {
        return false;
    }
    if (error = CheckFileWithin(pngPath, MaxImageBytes); !error.empty()) {
        return false;
    }
    SDL_Surface* icon = IMG_Load(pngPath.c_str());
    if (!icon) {
        error = pngPath + ": " + IMG_GetError();
        return false;
    }
    SDL_SetWindowIcon(impl->window, icon);
    SDL_FreeSurface(icon);
    return true;
}

} // namespace engine
