#pragma once

#include "engine/ui/UiPainter.hpp"

namespace engine {

class RenderSystem;

// Paints the UI through the renderer's screen overlay. Make one inside the overlay call:
//   render.SetOverlay([&ui](RenderSystem& r) { RenderUiPainter painter(r); ui.Draw(painter); });
class RenderUiPainter : public UiPainter {
public:
    explicit RenderUiPainter(RenderSystem& renderSystem) : render(renderSystem) {}

    std::optional<Vec2> SpriteSize(std::string_view sprite) const override;
    void Sprite(std::string_view sprite, const ScreenRect& dest, Color tint, Vec2 tileSize) override;
    void Rect(const ScreenRect& rect, Color color) override;
    void FittedText(std::string_view text, std::string_view font, float lineHeight, const ScreenRect& box,
                    TextAlign align, Color color, int maxLines) override;
    void Text(std::string_view text, std::string_view font, float lineHeight, const ScreenRect& box,
              TextAlign align, Color color) override;

private:
    RenderSystem& render;
};

} // namespace engine
