#include "engine/render/RenderSystem.hpp"

#include "engine/core/Scene.hpp"
#include "engine/render/AnimatorController.hpp"
#include "engine/render/AssetError.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DrawQueue.hpp"
#include "engine/render/NullBackend.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SdlBackend.hpp"
#include "engine/render/TextLayout.hpp"

#include <algorithm>
#include <filesystem>

namespace engine {

namespace {

constexpr int maxLogicalSide = 8192; // px

} // namespace

// Constructor and destructor are defined here because the header only forward-declares Atlas and
// RenderBackend, and unique_ptr needs the complete types to delete them.
RenderSystem::RenderSystem() = default;

RenderSystem::~RenderSystem() {
    Shutdown();
}

void RenderSystem::SetLogicalSize(int width, int height) {
    logicalWidth = std::clamp(width, 1, maxLogicalSide);
    logicalHeight = std::clamp(height, 1, maxLogicalSide);
}

bool RenderSystem::Init(Backend backendKind, int width, int height, const std::string& windowTitle) {
    Shutdown();
    kind = backendKind;
    error.clear();
    pending = false;
    framesRasterized = 0;
    drawingPath = "nothing drawn";
    if (kind == Backend::Null) {
        backend = std::make_unique<NullBackend>();
    } else {
        auto sdl = std::make_unique<SdlBackend>();
        auto target = kind == Backend::Sdl ? SdlBackend::Target::Window : SdlBackend::Target::Surface;
        const auto choice = windowDrawing == WindowDrawing::Software ? SdlBackend::Choice::Software
                            : windowDrawing == WindowDrawing::Gpu    ? SdlBackend::Choice::Gpu
                                                                     : SdlBackend::Choice::Auto;
        if (!sdl->Open(target, std::max(width, 1), std::max(height, 1), logicalWidth, logicalHeight,
                       windowTitle, error, choice)) {
            return false;
        }
        drawingPath = sdl->Path();
        if (logTo && kind == Backend::Sdl) {
            logTo->Info("render: drawing with " + drawingPath);
        }
        backend = std::move(sdl);
    }
    backend->SetCaching(caching);
    if (atlas) {
        backend->SetAtlas(*atlas);
    }
    return true;
}

void RenderSystem::Shutdown() {
    backend.reset();
}

void RenderSystem::LoadAtlas(const std::string& jsonPath) {
    // The kind is Null until Init sets it, so Init has to come first for the pixels to be loaded.
    // If Load throws, SetAtlas is not reached and the old atlas stays in use.
    SetAtlas(Atlas::Load(jsonPath, kind == Backend::Null ? Atlas::Pixels::Skip : Atlas::Pixels::Load));
}

void RenderSystem::SetAtlas(Atlas newAtlas) {
    // The pending frame's sprite names point into the old atlas.
    items.clear();
    pending = false;
    atlas = std::make_unique<Atlas>(std::move(newAtlas));
    // Clips were resolved against the old sprites.
    controllers.clear();
    if (backend) {
        backend->SetAtlas(*atlas);
    }
}

std::shared_ptr<const AnimatorController> RenderSystem::AnimatorControllerFor(const std::string& name) {
    // The name comes from scene data: it may only pick a file inside the animators folder.
    std::filesystem::path relative(name);
    // A root name is tested separately because on Windows a path such as "C:hero" has a drive but
    // is not absolute.
    bool escapes =
        name.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory();
    for (const auto& part : relative) {
        // Whole path parts are compared, so "a/../b" is refused although it stays inside, while
        // "walk..json" is accepted.
        if (part == "..") {
            escapes = true;
        }
    }
    if (escapes) {
        throw AssetError(name, "controller", "expected a file name inside the animators folder");
    }
    if (!relative.has_extension()) {
        relative += ".json";
    }
    // Different spellings share one cache entry: "ui/./hero" and "ui/hero.json" both become
    // "ui/hero.json".
    std::string key = relative.lexically_normal().generic_string();
    if (auto it = controllers.find(key); it != controllers.end()) {
        return it->second;
    }
    std::string path = (std::filesystem::path(assetsDirectory) / "animators" / relative).string();
    // Load runs before the entry is added, so a controller that throws is not cached and the next
    // request reads the file again.
    auto loaded = std::make_shared<AnimatorController>(AnimatorController::Load(path));
    if (atlas) {
        for (const std::string& clip : loaded->ResolveClips(*atlas)) {
            Warn("clip:" + path + ":" + clip, path + ": no sprites for the clip '" + clip + "' in the atlas");
        }
    }
    controllers.emplace(key, loaded);
    return loaded;
}

void RenderSystem::Warn(const std::string& key, const std::string& text) {
    // The insert succeeds once per key, which keeps a warning met in every frame from filling the
    // log. The draw queue is given the same set.
    if (reported.insert(key).second && logTo) {
        logTo->Warning("render: " + text);
    }
}

Vec2 RenderSystem::WindowToLogical(Vec2 windowPoint) const {
    return backend ? backend->WindowToLogical(windowPoint) : windowPoint;
}

bool RenderSystem::SetFullscreen(bool on) {
    return backend && backend->SetFullscreen(on);
}

bool RenderSystem::WindowSize(int& width, int& height) const {
    return backend && backend->WindowSize(width, height);
}

bool RenderSystem::Fullscreen() const {
    return backend && backend->Fullscreen();
}

bool RenderSystem::SetWindowIcon(const std::string& pngPath, std::string& iconError) {
    return backend && backend->SetIcon(pngPath, iconError);
}

void RenderSystem::Draw(const std::vector<Scene*>& scenes) {
    items.clear();
    culled = 0;
    lastCamera = nullptr;
    for (Scene* s : scenes) {
        if (s && (lastCamera = Camera::Main(*s))) {
            break;
        }
    }
    CameraView view;
    if (lastCamera) {
        view = lastCamera->View();
    }
    view.width = logicalWidth;
    view.height = logicalHeight;
    const Color background = lastCamera ? lastCamera->backgroundColor : Color::Black();
    if (!logTo && !scenes.empty() && scenes.front()) {
        logTo = &scenes.front()->Context().log;
    }

    DrawQueue queue(items, view, atlas.get(), layers, logTo, reported);
    std::uint64_t sequence = 0;
    for (Scene* s : scenes) {
        if (!s) {
            continue;
        }
        for (Component* c : s->LiveComponents()) {
            auto* r = dynamic_cast<Renderer*>(c);
            if (!r) {
                continue;
            }
            ++sequence;
            if (r->IsActiveAndEnabled() && !r->Object().Removed()) {
                queue.Begin(sequence, r->Object().Id());
                r->Submit(queue);
            }
        }
    }
    // Stable: equal layer and order keep the renderers' creation order.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
    culled = queue.Culled();

    // The sort put the over-screen layers last; they are lifted out and put back after the overlay.
    const auto overScreen = std::find_if(items.begin(), items.end(), [this](const DrawItem& item) {
        return item.layer >= layers.FirstOverScreen();
    });
    std::vector<DrawItem> lifted(overScreen, items.end());
    items.erase(overScreen, items.end());
    if (overlayCall) {
        overlayCall(*this);
    }
    items.insert(items.end(), lifted.begin(), lifted.end());
    if (onDemand) {
        pending = true;
        pendingBackground = background;
        return;
    }
    Rasterize(background);
}

void RenderSystem::Rasterize(Color background) {
    pending = false;
    if (backend) {
        backend->Render(items, background);
        ++framesRasterized;
    }
}

void RenderSystem::SetCaching(bool enabled) {
    caching = enabled;
    if (backend) {
        backend->SetCaching(enabled);
    }
}

std::size_t RenderSystem::CachedTextures() const {
    return backend ? backend->CachedTextures() : 0;
}

double RenderSystem::DisplayRate() const {
    return backend ? backend->DisplayRate() : 0;
}

bool RenderSystem::WindowHidden() const {
    return backend && backend->WindowHidden();
}

bool RenderSystem::PacedByDisplay() const {
    return backend && backend->PacedByDisplay();
}

void RenderSystem::SetRasterizeOnDemand(bool enabled) {
    onDemand = enabled;
}

void RenderSystem::Present() {
    // On demand, Draw may not have made any pixels for this frame, so there is nothing new to
    // present.
    if (backend && !onDemand) {
        backend->Present();
    }
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    if (!backend) {
        error = "the renderer is not running";
        return false;
    }
    // Rasterize clears the flag, so a second screenshot of the same frame reuses the pixels.
    if (pending) {
        Rasterize(pendingBackground);
    }
    return backend->SaveScreenshot(path, error);
}

void RenderSystem::DrawSpriteScreen(std::string_view name, ScreenRect rect, Color color) {
    std::string_view stableName;
    const AtlasSprite* s = atlas ? atlas->FindSprite(name, stableName) : nullptr;
    if (!s) {
        Warn("sprite:" + std::string(name), "no sprite '" + std::string(name) + "' in the atlas");
        return;
    }
    DrawItem item;
    item.kind = DrawItem::Kind::Sprite;
    item.sprite = stableName;
    item.source = s->rect;
    item.dest = rect;
    item.color = color;
    item.screenSpace = true;
    items.push_back(item);
}

void RenderSystem::DrawTextScreen(std::string_view font, std::string_view text, Vec2 pos, float scale,
                                  Color color, TextAlign align) {
    const AtlasFont* f = atlas ? atlas->FindFont(font) : nullptr;
    if (!f) {
        Warn("font:" + std::string(font), "no font '" + std::string(font) + "' in the atlas");
        return;
    }
    // The base item carries the colour and the screen-space flag into the layout, which gets the
    // draw list to add to.
    DrawItem base;
    base.color = color;
    base.screenSpace = true;
    TextLayout::Layout(*f, text, pos, scale, align, base, items);
}

void RenderSystem::DrawRectScreen(ScreenRect rect, Color color, bool filled) {
    DrawItem item;
    item.kind = DrawItem::Kind::Rect;
    item.dest = rect;
    item.color = color;
    item.filled = filled;
    item.screenSpace = true;
    items.push_back(item);
}

Vec2 RenderSystem::MeasureText(std::string_view font, std::string_view text, float scale) const {
    const AtlasFont* f = atlas ? atlas->FindFont(font) : nullptr;
    // A missing font measures as zero and, unlike in DrawTextScreen, is not reported.
    return f ? TextLayout::Measure(*f, text, scale) : Vec2{};
}

std::uint64_t RenderSystem::NullItemsDrawn() const {
    // The cast gives null both for another kind of backend and for none at all, so either case
    // counts as zero.
    const auto* null = dynamic_cast<const NullBackend*>(backend.get());
    return null ? null->ItemsDrawn() : 0;
}

} // namespace engine
