/*
 * Renders scaled, repeated pictures into target textures and hands them out again while the same
 * source, rectangle and size are asked for. Get stamps each entry it returns with the current
 * frame number, and EndFrame uses those stamps to evict before it advances the number. The cache
 * owns its textures, so Reset must run before their renderer is destroyed.
 */
#include "engine/render/ScaledTextureCache.hpp"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace engine {

ScaledTextureCache::ScaledTextureCache(std::size_t budgetBytes) : budget(budgetBytes) {}

ScaledTextureCache::~ScaledTextureCache() {
    Reset(nullptr);
}

void ScaledTextureCache::Reset(SDL_Renderer* newRenderer) {
    for (auto& [key, entry] : entries) {
        SDL_DestroyTexture(entry.texture);
    }
    entries.clear();
    bytes = 0;
    renderer = newRenderer;
}

void ScaledTextureCache::Drop(std::map<Key, Entry>::iterator it) {
    SDL_DestroyTexture(it->second.texture);
    bytes -= it->second.bytes;
    entries.erase(it);
}

SDL_Texture* ScaledTextureCache::Get(SDL_Texture* source, const SDL_Rect& rect, int width, int height,
                                     int columns, SDL_Texture* target) {
    if (!renderer || !source || width <= 0 || height <= 0 || columns <= 0) {
        return nullptr;
    }
    Key key{source, rect.x, rect.y, rect.w, rect.h, width, height};
    auto it = entries.find(key);
    // A strip with more columns than asked for will do; a narrower one is dropped and made again.
    if (it != entries.end() && it->second.columns >= columns) {
        it->second.lastUsed = frame;
        return it->second.texture;
    }
    if (it != entries.end()) {
        Drop(it);
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             width * columns, height);
    if (!texture) {
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    // The copies keep the atlas pixels as they are, alpha included: blending and tint happen when
    // the cached picture is drawn, exactly as they would for the atlas.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    // The source's tint, alpha and blend mode are saved and put back below, since the caller goes
    // on drawing with that texture.
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_GetTextureBlendMode(source, &mode);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, texture);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    for (int i = 0; i < columns; ++i) {
        SDL_Rect to{i * width, 0, width, height};
        SDL_RenderCopy(renderer, source, &rect, &to);
    }
    SDL_SetRenderTarget(renderer, target);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    SDL_SetTextureBlendMode(source, mode);

    Entry entry;
    entry.texture = texture;
    entry.columns = columns;
    // Four bytes per pixel: 20 columns of 16 x 16 count as 20480.
    entry.bytes = static_cast<std::size_t>(width) * columns * height * 4;
    entry.lastUsed = frame;
    bytes += entry.bytes;
    ++made;
    entries[key] = entry;
    return texture;
}

void ScaledTextureCache::EndFrame() {
    if (bytes > budget) {
        std::vector<std::map<Key, Entry>::iterator> stale;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            // Entries used in this frame stay, even if they alone exceed the budget.
            if (it->second.lastUsed < frame) {
                stale.push_back(it);
            }
        }
        std::sort(stale.begin(), stale.end(),
                  [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
        // Erasing from a map leaves its other iterators valid. With a budget of 100 and stale
        // entries of 60 and 50 beside a used one of 40, dropping the 60 leaves 90 and the loop
        // stops.
        for (auto it : stale) {
            if (bytes <= budget) {
                break;
            }
            Drop(it);
        }
    }
    ++frame;
}

} // namespace engine
