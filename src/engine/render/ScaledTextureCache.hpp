#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace engine {

// Atlas pictures kept ready-scaled to the size they are drawn at, so a frame copies them one to one
// instead of scaling them again. A repeated picture (a strip of tiles, a sky) is kept as a row of
// copies. What was not used in the last frame goes once the cache holds more than its budget.
class ScaledTextureCache {
public:
    explicit ScaledTextureCache(std::size_t budgetBytes);
    ScaledTextureCache(const ScaledTextureCache&) = delete;
    ScaledTextureCache& operator=(const ScaledTextureCache&) = delete;
    ~ScaledTextureCache();

    // Drops every texture; they belong to the renderer given last.
    void Reset(SDL_Renderer* renderer);

    // `rect` of `source` scaled to `width` x `height` and repeated `columns` times side by side, at
    // least; null when the renderer cannot make it. `target` is where drawing goes back to after.
    SDL_Texture* Get(SDL_Texture* source, const SDL_Rect& rect, int width, int height, int columns,
                     SDL_Texture* target);
    // Ends a frame: beyond the budget, what this frame did not use is dropped, oldest first.
    void EndFrame();

    std::size_t Bytes() const { return bytes; }
    std::size_t Entries() const { return entries.size(); }
    std::uint64_t Made() const { return made; }

private:
    using Key = std::tuple<SDL_Texture*, int, int, int, int, int, int>; // source, rect, size
    struct Entry {
        SDL_Texture* texture = nullptr;
        int columns = 0;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };

    void Drop(std::map<Key, Entry>::iterator it);

    SDL_Renderer* renderer = nullptr;
    std::map<Key, Entry> entries;
    std::size_t budget;
    std::size_t bytes = 0;
    std::uint64_t frame = 1;
    std::uint64_t made = 0;
};

} // namespace engine
