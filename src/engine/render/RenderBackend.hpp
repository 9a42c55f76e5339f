#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/DrawItem.hpp"

#include <string>
#include <vector>

namespace engine {

class Atlas;

// Where a frame's draw list ends up: a window, an off-screen surface, or nowhere.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual void SetAtlas(const Atlas& atlas) = 0;
    virtual void Render(const std::vector<DrawItem>& items, Color background) = 0;
    virtual void Present() = 0;
    // Writes the last rendered frame, at the logical size, as a PNG; false with `error` set otherwise.
    virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
    // Maps a window point (mouse, finger) to the logical view.
    virtual Vec2 WindowToLogical(Vec2 windowPoint) const { return windowPoint; }
    // Off: every item is drawn straight from the atlas, as a reference for the cached drawing.
    virtual void SetCaching(bool /*enabled*/) {}
    // Frames per second of the display showing the window; 0 when unknown or there is none.
    virtual double DisplayRate() const { return 0; }
    // True when presenting waits for the display's refresh (vsync).
    virtual bool PacedByDisplay() const { return false; }
    // True while the window is minimized or hidden, so nothing drawn would show.
    virtual bool WindowHidden() const { return false; }
    // Ready-scaled textures held now.
    virtual std::size_t CachedTextures() const { return 0; }

    // The window, for backends that have one: full screen (on the desktop's own resolution) or a
    // window, its size in window pixels while it is not full screen, and its icon (a PNG file).
    virtual bool SetFullscreen(bool /*on*/) { return false; }
    virtual bool Fullscreen() const { return false; }
    // The window's size as the system has it now; false without a window.
    virtual bool WindowSize(int& /*width*/, int& /*height*/) const { return false; }
    virtual bool SetIcon(const std::string& /*pngPath*/, std::string& /*error*/) { return false; }
};

} // namespace engine
