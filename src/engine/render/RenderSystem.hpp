#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/DrawItem.hpp"
#include "engine/render/ScreenRect.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/TextAlign.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Atlas;
class AnimatorController;
class Camera;
class Log;
class RenderBackend;
class Scene;

// Draws the world of the running scenes through the main camera, then the screen overlay (the UI),
// into a logical 16:9 view. The app owns one per run.
class RenderSystem {
public:
    enum class Backend {
        Sdl,       // a resizable window, letterboxed, nearest-neighbour scaling, vsync
        Offscreen, // no window: the software renderer on a surface, so headless runs can take screenshots
        Null,      // draws nothing and counts the items; for tests and benchmarks
    };
    using Overlay = std::function<void(RenderSystem&)>;

    RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;
    ~RenderSystem();

    // Before Init; the default is 1280x720.
    void SetLogicalSize(int width, int height);
    // `width` and `height` are the window's size (ignored without a window). False, with Error() set,
    // when the backend cannot start; the system then draws nothing.
    bool Init(Backend kind, int width, int height, const std::string& windowTitle);
    // How a window draws, before Init: the GPU unless it draws on the CPU anyway (Auto), or forced.
    enum class WindowDrawing { Auto, Software, Gpu };
    void SetWindowDrawing(WindowDrawing how) { windowDrawing = how; }
    // How the frames are drawn and why (after Init), e.g. "software (asked for)".
    const std::string& DrawingPath() const { return drawingPath; }
    void Shutdown();
    Backend Kind() const { return kind; }
    const std::string& Error() const { return error; }
    // Where warnings go (missing sprites, bad controllers); may be null.
    void SetLog(Log* log) { logTo = log; }

    // Throws AssetError naming the file and field. The pixels are loaded unless the backend is Null.
    void LoadAtlas(const std::string& jsonPath);
    void SetAtlas(Atlas atlas);
    const Atlas* GetAtlas() const { return atlas.get(); }

    // The folder holding "animators/" and the other assets.
    void SetAssetsDirectory(std::string directory) { assetsDirectory = std::move(directory); }
    const std::string& AssetsDirectory() const { return assetsDirectory; }
    // The controller file "<assets>/animators/<name>" (".json" added when missing), loaded once and
    // shared. Throws AssetError, also for names that would leave the animators folder.
    std::shared_ptr<const AnimatorController> AnimatorControllerFor(const std::string& name);

    void SetSortingLayers(std::vector<std::string> names) { layers = SortingLayers(std::move(names)); }
    const SortingLayers& Layers() const { return layers; }

    int LogicalWidth() const { return logicalWidth; }
    int LogicalHeight() const { return logicalHeight; }
    Vec2 LogicalSize() const { return {static_cast<float>(logicalWidth), static_cast<float>(logicalHeight)}; }
    // A window point (mouse, finger) in logical pixels.
    Vec2 WindowToLogical(Vec2 windowPoint) const;

    // The window, where there is one (else these do nothing and report false).
    bool SetFullscreen(bool on);
    bool Fullscreen() const;
    bool WindowSize(int& width, int& height) const;
    bool SetWindowIcon(const std::string& pngPath, std::string& iconError);

    // Called during Draw after the world, to draw in screen space with the Draw*Screen calls.
    void SetOverlay(Overlay overlay) { overlayCall = std::move(overlay); }

    // Draws one frame: the world of `scenes` (in order; renderers sorted by layer, order, creation)
    // through the first enabled camera found, then the overlay.
    void Draw(const std::vector<Scene*>& scenes);
    void Present();
    // The last drawn frame at the logical size, as a PNG. False, with Error() set, on failure.
    bool SaveScreenshot(const std::string& path);

    // On demand, Draw only collects the frame's draw list and the pixels of the last one are made
    // when a screenshot asks for them: a headless run that keeps one picture pays for one frame.
    void SetRasterizeOnDemand(bool onDemand);
    bool RasterizesOnDemand() const { return onDemand; }
    // Ready-scaled textures for what repeats between frames (on by default); off draws every item
    // straight from the atlas, which gives the same picture more slowly.
    void SetCaching(bool enabled);
    bool Caching() const { return caching; }
    std::size_t CachedTextures() const;
    // The window's display: its frames per second (0 when unknown) and whether presenting waits
    // for it (vsync).
    double DisplayRate() const;
    bool PacedByDisplay() const;
    // The window is minimized or hidden.
    bool WindowHidden() const;
    // Frames whose pixels the backend made since Init.
    std::uint64_t FramesRasterized() const { return framesRasterized; }

    // Screen-space drawing for the overlay: logical pixels, origin top left.
    void DrawSpriteScreen(std::string_view name, ScreenRect rect, Color color = Color::White());
    // `pos` is the top of the first line: its left end, middle or right end as `align` says;
    // `scale` is screen pixels per font pixel.
    void DrawTextScreen(std::string_view font, std::string_view text, Vec2 pos, float scale,
                        Color color = Color::White(), TextAlign align = TextAlign::Left);
    void DrawRectScreen(ScreenRect rect, Color color, bool filled = true);
    Vec2 MeasureText(std::string_view font, std::string_view text, float scale) const;

    // What the last frame drew, in order (world items sorted, then the overlay's, then the world's
    // over-screen layers). Sprite names point
    // into the atlas: valid until the atlas is replaced.
    const std::vector<DrawItem>& DrawList() const { return items; }
    std::size_t CulledLastFrame() const { return culled; }
    // Items handed to the Null backend since Init.
    std::uint64_t NullItemsDrawn() const;
    // The camera the last frame drew through, or null.
    const Camera* LastCamera() const { return lastCamera; }

private:
    void Warn(const std::string& key, const std::string& text);

    Backend kind = Backend::Null;
    WindowDrawing windowDrawing = WindowDrawing::Auto;
    std::string drawingPath;
    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<Atlas> atlas;
    SortingLayers layers;
    std::string assetsDirectory = "assets";
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
    int logicalWidth = 1280;
    int logicalHeight = 720;
    std::string error;
    Log* logTo = nullptr;
    Overlay overlayCall;
    std::vector<DrawItem> items;
    std::size_t culled = 0;
    const Camera* lastCamera = nullptr;
    std::set<std::string, std::less<>> reported;
    bool onDemand = false;
    bool caching = true;
    bool pending = false; // the draw list holds a frame the backend has not made yet
    Color pendingBackground;
    std::uint64_t framesRasterized = 0;

    void Rasterize(Color background);
};

} // namespace engine
