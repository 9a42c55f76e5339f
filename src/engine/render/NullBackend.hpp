#pragma once

#include "engine/render/RenderBackend.hpp"

#include <cstdint>

namespace engine {

// Draws nothing; counts what it was given, for tests and benchmarks.
class NullBackend : public RenderBackend {
public:
    void SetAtlas(const Atlas& /*atlas*/) override {}
    void Render(const std::vector<DrawItem>& items, Color /*background*/) override {
        itemsDrawn += items.size();
        ++frames;
    }
    void Present() override {}
    bool SaveScreenshot(const std::string& /*path*/, std::string& error) override {
        error = "the null renderer keeps no pixels";
        return false;
    }

    std::uint64_t ItemsDrawn() const { return itemsDrawn; }
    std::uint64_t Frames() const { return frames; }

private:
    std::uint64_t itemsDrawn = 0;
    std::uint64_t frames = 0;
};

} // namespace engine
