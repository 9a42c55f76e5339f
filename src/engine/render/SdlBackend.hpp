#pragma once

#include "engine/render/RenderBackend.hpp"

#include <memory>
#include <string>

namespace engine {

// Draws through SDL_Renderer: into a resizable window (letterboxed, nearest-neighbour scaling, vsync),
// or with the software renderer into an off-screen surface of the logical size.
class SdlBackend : public RenderBackend {
public:
    enum class Target { Window, Surface };

    SdlBackend();
    ~SdlBackend() override;

    // False with `error` set when SDL cannot give what is asked.
    bool Open(Target target, int windowWidth, int windowHeight, int logicalWidth, int logicalHeight,
              const std::string& title, std::string& error);

    void SetAtlas(const Atlas& atlas) override;
    void Render(const std::vector<DrawItem>& items, Color background) override;
    void Present() override;
    bool SaveScreenshot(const std::string& path, std::string& error) override;
    Vec2 WindowToLogical(Vec2 windowPoint) const override;
    void SetCaching(bool enabled) override;
    std::size_t CachedTextures() const override;
    double DisplayRate() const override;
    bool PacedByDisplay() const override;
    bool WindowHidden() const override;
    bool SetFullscreen(bool on) override;
    bool Fullscreen() const override;
    bool WindowSize(int& width, int& height) const override;
    bool SetIcon(const std::string& pngPath, std::string& error) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace engine
