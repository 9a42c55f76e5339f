#pragma once

#include "engine/core/EngineContext.hpp"
#include "engine/input/TouchButtons.hpp"
#include "engine/ui/ScreenMapping.hpp"
#include "engine/ui/ServiceOverlays.hpp"
#include "engine/ui/UiFocus.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class TouchButtonWidget;
class UiButton;
class UiCanvas;
class UiElement;
class UiPainter;

// The screen-space UI of every loaded scene: lays out the canvases on the logical 1280×720 canvas,
// turns presses into button clicks and draws the widgets, then the local services' overlays.
//
// The app owns one and points EngineContext::ui at it before scenes are loaded. Per frame:
//   - while pumping window events: PointerDown / PointerMove / PointerUp with window coordinates
//     (the same ones the touch buttons get); a `true` result means the UI took the pointer, so the
//     event must not also go to the touch buttons. SetWindowSize on every resize.
//   - FrameLoop's afterUpdate hook: Update();
//   - FrameLoop's draw hook, inside the renderer's screen overlay: Draw(painter).
//
// A finger lifted on the button it went down on clicks it through Input::PressButton with the
// button's object name, so an input recording holds the click and replays it as `press NAME`.
class UiSystem {
public:
    // `touch` receives the areas of the touch button widgets; null when there are none (headless).
    explicit UiSystem(EngineContext& context, TouchButtons* touch = nullptr);
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;
    // Components still alive afterwards find no UI to sign off from instead of a dangling one.
    ~UiSystem();

    void SetWindowSize(int width, int height);

    // How the player wants the touch buttons: their size (1 as designed), their see-through-ness (a
    // factor on each button's own opacities) and, for the left-handed, mirrored left to right.
    struct TouchStyle {
        float scale = 1;
        float opacity = 1;
        bool mirrored = false;
    };
    void SetTouchStyle(TouchStyle style);
    const TouchStyle& GetTouchStyle() const { return touchStyle; }
    const ScreenMapping& Mapping() const { return mapping; }

    bool PointerDown(float x, float y, std::int64_t finger = TouchButtons::MouseFinger);
    bool PointerMove(float x, float y, std::int64_t finger = TouchButtons::MouseFinger);
    bool PointerUp(float x, float y, std::int64_t finger = TouchButtons::MouseFinger);
    // Every finger lifted without a click, e.g. when the window loses focus.
    void ReleaseAllPointers();

    // Runs this frame's presses, releases and clicks (from fingers and from `press NAME`), then lays
    // out again for drawing.
    void Update();
    // Places every element of every active canvas; Update, Draw and the pointer calls run it.
    void Layout();
    void Draw(UiPainter& painter);
    // The strip that says a run saves nothing (another copy owns the data folder, or none is usable).
    void DrawNotSavingBanner(UiPainter& painter) const;

    // Attaches the services whose local overlays are drawn; by default the context's.
    void SetServices(Services* value) {
        chosenServices = value;
        servicesChosen = true;
    }
    ServiceOverlays& Overlays() {
        RefreshServices();
        return overlays;
    }
    // A modal overlay (advert, purchase, leaderboards) covers the screen and takes every press; so
    // does the prompt to turn a phone held upright back to landscape. Either holds game time still.
    bool OverlayShowing() { return Overlays().IsModal() || TurnPromptShowing(); }
    bool TurnPromptShowing() const { return mapping.Portrait(); }

    // The topmost active, interactable button under a logical point, as a press there would find it.
    UiButton* ButtonAt(Vec2 logicalPoint);
    // The menu focus of keys and pads: the focused button, and whether it is drawn.
    const UiFocus& Focus() const { return focus; }
    // The buttons a press could reach now (active, interactable, not covered) that keys may focus.
    std::vector<UiFocus::Target> FocusTargets();

    // The elements of the last layout, in drawing order.
    const std::vector<UiElement*>& DrawOrder() const { return drawOrder; }

    // Called by the components as they are enabled and disabled.
    void AddCanvas(UiCanvas& canvas);
    void RemoveCanvas(UiCanvas& canvas);
    void AddButton(UiButton& button);
    void RemoveButton(UiButton& button);
    void AddTouchWidget(TouchButtonWidget& widget);
    void RemoveTouchWidget(TouchButtonWidget& widget);
    bool TouchWidgetHeld(const TouchButtonWidget& widget) const;

private:
    struct Action {
        enum class Kind { Press, Release, Click, Overlay };
        Kind kind = Kind::Press;
        UiButton* button = nullptr; // cleared if the button goes away first
        ServiceOverlays::Control control = ServiceOverlays::Control::None;
    };
    struct Finger {
        UiButton* button = nullptr; // null for a finger on an overlay or on something that only blocks
        bool overlay = false;
        ServiceOverlays::Control control = ServiceOverlays::Control::None;
        bool inside = true; // still over its button
    };
    struct TouchSlot {
        TouchButtonWidget* widget = nullptr;
        std::string name;
        TouchButtons::Area area;
        Control control = Control::KeyLeft;
        bool registered = false;
    };

    void LayoutTree(GameObject& object, const ScreenRect& parentRect, Vec2 parentScale);
    ScreenRect StyledTouchRect(const TouchButtonWidget& widget, ScreenRect rect) const;
    void MirrorTouchGroups();
    // What a press at the point lands on: whether anything stops it, and the button it counts for.
    bool HitTest(Vec2 logicalPoint, UiButton*& button);
    void SyncTouchAreas();
    void TakeModal();
    void RunActions();
    void RunButtonPresses();
    void ClickByName(const std::string& name);
    void RecountHeld(UiButton& button);
    void RefreshServices();
    void RunMenuKeys();
    void RunOverlayKeys(UiFocus::Command command);
    // The uncovered button marked as the screen's back button, topmost first.
    UiButton* BackButton();
    void PressNow(UiButton& button);

    EngineContext& context;
    TouchButtons* touch;
    ScreenMapping mapping;
    ServiceOverlays overlays;
    std::vector<UiCanvas*> canvases;
    std::vector<UiButton*> buttons;
    std::vector<TouchSlot> touchSlots;
    std::vector<UiElement*> drawOrder;
    std::map<std::int64_t, Finger> fingers;
    std::vector<Action> actions;
    // Buttons a finger clicked, by the name sent through the input, so the very button is clicked.
    struct FingerClick {
        std::string name;
        UiButton* button = nullptr;
        std::int64_t frame = 0;
    };
    std::vector<FingerClick> fingerClicks;
    std::vector<TouchButtonWidget*> laidOutTouch;
    Services* chosenServices = nullptr;
    bool servicesChosen = false;
    bool modalShown = false;
    UiFocus focus;
    TouchStyle touchStyle;
};

} // namespace engine
