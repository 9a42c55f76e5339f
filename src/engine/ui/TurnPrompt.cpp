#include "engine/ui/TurnPrompt.hpp"

#include "engine/ui/ScreenMapping.hpp"
#include "engine/ui/UiPainter.hpp"

namespace engine {

namespace {

constexpr ScreenRect Panel{240, 110, 800, 500};     // logical px, the game's large panel
constexpr ScreenRect Title{240, 150, 800, 90};      // logical px
constexpr ScreenRect Upright{520, 270, 90, 160};    // logical px, the phone as it is held now
constexpr ScreenRect Arrow{615, 320, 80, 60};       // logical px
constexpr ScreenRect Turned{700, 305, 160, 90};     // logical px, the phone turned
constexpr ScreenRect Line{240, 470, 800, 60};       // logical px
constexpr float FrameWidth = 8;                     // logical px, a drawn phone's edge
constexpr float TitleHeight = 64;                   // logical px, line height
constexpr float TextHeight = 34;                    // logical px, line height
constexpr Color Dim{0.05f, 0.08f, 0.04f, 0.85f};
constexpr Color PanelFallback{0.95f, 0.9f, 0.78f, 1};
constexpr Color Ink{0.63f, 0.28f, 0.11f, 1};        // the panels' title colour
constexpr Color TextInk{0.42f, 0.23f, 0.1f, 1};     // the panels' text colour
constexpr Color Screen{0.55f, 0.78f, 0.45f, 1};     // the phone's lit screen
constexpr const char* PanelSprite = "ui/panel_large";

// A phone drawn as its dark edge round a lit screen.
void Phone(UiPainter& painter, const ScreenRect& r) {
    painter.Rect(r, TextInk);
    painter.Rect({r.x + FrameWidth, r.y + FrameWidth, r.w - 2 * FrameWidth, r.h - 2 * FrameWidth}, Screen);
}

} // namespace

void TurnPrompt::Draw(UiPainter& painter) {
    painter.Rect(ScreenMapping::Canvas(), Dim);
    if (painter.SpriteSize(PanelSprite)) {
        painter.Sprite(PanelSprite, Panel, Color::White(), {});
    } else {
        painter.Rect(Panel, PanelFallback);
    }
    painter.Text("TURN YOUR PHONE", "title", TitleHeight, Title, TextAlign::Center, Ink);
    Phone(painter, Upright);
    painter.Text(">", "title", TitleHeight, Arrow, TextAlign::Center, Ink);
    Phone(painter, Turned);
    painter.Text("Fernhop plays with the phone on its side", "bold", TextHeight, Line, TextAlign::Center,
                 TextInk);
}

} // namespace engine
