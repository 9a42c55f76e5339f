#include "engine/ui/UiSystem.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/TouchButtonWidget.hpp"
#include "engine/ui/TurnPrompt.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiCanvas.hpp"
#include "engine/ui/UiElement.hpp"
#include "engine/ui/UiPainter.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr ScreenRect NotSavingRect{180, 128, 920, 40}; // logical px, below the menus' top row
constexpr float NotSavingTextHeight = 22;              // logical px
constexpr Color NotSavingColor{0.55f, 0.1f, 0.08f, 0.9f};
constexpr Color NotSavingTextColor{1, 0.95f, 0.85f, 1};

// An input file holds one press per line after the word "press"; other names cannot be recorded.
bool Recordable(const std::string& name) {
    // A button whose name fails here can still be clicked: PointerUp queues the click itself
    // instead of sending the name through the input.
    if (name.empty() || name.front() == ' ' || name.back() == ' ') {
        return false;
    }
    return name.find_first_of("#\r\n") == std::string::npos;
}

// Exact comparison is enough: an unchanged layout computes the same numbers again, and a needless
// difference would only cost one more SetArea.
bool SameArea(const TouchButtons::Area& a, const TouchButtons::Area& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool EnabledCanvas(const GameObject& object) {
    const UiCanvas* canvas = object.GetComponent<UiCanvas>();
    return canvas && canvas->Enabled();
}

} // namespace

UiSystem::UiSystem(EngineContext& engineContext, TouchButtons* touchButtons)
    : context(engineContext), touch(touchButtons) {}

UiSystem::~UiSystem() {
    // Cleared only while it still points here, so a system that has since taken the place is not
    // unhooked.
    if (context.ui == this) {
        context.ui = nullptr;
    }
}

void UiSystem::SetWindowSize(int width, int height) {
    // Has to come before Layout, which converts the touch areas to window pixels with it.
    mapping = ScreenMapping(width, height);
    Layout();
}

void UiSystem::SetTouchStyle(TouchStyle style) {
    touchStyle = style;
    Layout();
}

void UiSystem::RefreshServices() {
    // Called at the start of PointerDown, PointerUp, Update and Draw, so a change of the context's
    // services reaches the overlays without being announced.
    overlays.SetServices(servicesChosen ? chosenServices : context.services);
}

bool UiSystem::PointerDown(float x, float y, std::int64_t finger) {
    RefreshServices();
    focus.Hide();
    Vec2 p = mapping.WindowToLogical({x, y});
    if (fingers.count(finger)) {
        // A down without its up (a lost event): let go of the old press first.
        PointerUp(x, y, finger);
    }
    if (OverlayShowing()) {
        TakeModal();
        fingers[finger] = Finger{nullptr, true, overlays.ControlAt(p), true};
        return true;
    }
    Layout();
    UiButton* button = nullptr;
    if (!HitTest(p, button)) {
        return false;
    }
    fingers[finger] = Finger{button, false, ServiceOverlays::Control::None, true};
    if (button) {
        RecountHeld(*button);
        actions.push_back({Action::Kind::Press, button, ServiceOverlays::Control::None});
    }
    return true;
}

bool UiSystem::PointerMove(float x, float y, std::int64_t finger) {
    auto it = fingers.find(finger);
    if (it == fingers.end()) {
        return false;
    }
    if (UiButton* button = it->second.button) {
        Layout();
        UiButton* under = nullptr;
        HitTest(mapping.WindowToLogical({x, y}), under);
        // The finger stays bound to the button it pressed: sliding off stops it counting as held,
        // sliding back counts again, and a button it slides onto gets nothing.
        it->second.inside = under == button;
        RecountHeld(*button);
    }
    return true;
}

bool UiSystem::PointerUp(float x, float y, std::int64_t finger) {
    auto it = fingers.find(finger);
    if (it == fingers.end()) {
        return false;
    }
    RefreshServices();
    // Copied because the erase invalidates `it`, and erased before RecountHeld so that the lifted
    // finger no longer counts.
    Finger f = it->second;
    fingers.erase(it);
    Vec2 p = mapping.WindowToLogical({x, y});
    if (f.overlay) {
        // An overlay's control acts only if the finger lifts on the one it went down on.
        if (f.control != ServiceOverlays::Control::None && overlays.ControlAt(p) == f.control) {
            actions.push_back({Action::Kind::Overlay, nullptr, f.control});
        }
        return true;
    }
    UiButton* button = f.button;
    if (!button) {
        return true;
    }
    RecountHeld(*button);
    // Queued wherever the finger lifts, so each press gets its release; the click below also needs
    // the lift to be on the button.
    actions.push_back({Action::Kind::Release, button, ServiceOverlays::Control::None});
    Layout();
    UiButton* under = nullptr;
    HitTest(p, under);
    if (under == button && button->interactable) {
        const std::string& name = button->Object().Name();
        // A recordable click travels through the input as a name. `fingerClicks` keeps the button
        // meant, since several may share that name. RunActions comes before RunButtonPresses, so
        // the button still sees press, release, click in that order.
        if (context.input && Recordable(name)) {
            context.input->PressButton(name);
            fingerClicks.push_back({name, button, context.time.frameCount});
        } else {
            actions.push_back({Action::Kind::Click, button, ServiceOverlays::Control::None});
        }
    }
    return true;
}

void UiSystem::ReleaseAllPointers() {
    // Each button is listed once, so two fingers on one button give a single release. No click is
    // queued, and since the fingers are forgotten, their later lifts return false.
    std::vector<UiButton*> held;
    for (const auto& [id, f] : fingers) {
        if (f.button && std::find(held.begin(), held.end(), f.button) == held.end()) {
            held.push_back(f.button);
        }
    }
    fingers.clear();
    for (UiButton* button : held) {
        button->SetHeldFingers(0);
        actions.push_back({Action::Kind::Release, button, ServiceOverlays::Control::None});
    }
}

void UiSystem::TakeModal() {
    // Once per overlay, whether PointerDown or Update notices it first. Repeating it would drop
    // the fingers already resting on the overlay's own controls. Update resets the flag when the
    // overlay is gone.
    if (modalShown) {
        return;
    }
    modalShown = true;
    // Whatever was held under the overlay will never see its finger lifted.
    if (touch) {
        touch->ReleaseAll();
    }
    ReleaseAllPointers();
}

void UiSystem::Update() {
    RefreshServices();
    overlays.Update(context.time.unscaledDeltaTime);
    if (OverlayShowing()) {
        TakeModal();
    } else {
        modalShown = false;
    }
    RunActions();
    RunButtonPresses();
    RunMenuKeys();
    Layout();
}

std::vector<UiFocus::Target> UiSystem::FocusTargets() {
    Layout();
    std::vector<UiFocus::Target> targets;
    for (UiElement* element : drawOrder) {
        UiButton* button = element->GetComponent<UiButton>();
        // The last condition matters when an object carries several elements: the button is listed
        // only for the one it calls its own.
        if (!button || !button->focusable || !button->IsActiveAndEnabled() || !button->interactable ||
            button->Element() != element) {
            continue;
        }
        // A button under a dimmed panel cannot be pressed by a finger, so keys cannot reach it either.
        UiButton* hit = nullptr;
        // Only the middle is tested, so a button covered there is left out even if its edges show.
        // HitTest does not lay out again, which would upset the loop over `drawOrder`.
        HitTest(element->Rect().Center(), hit);
        if (hit == button) {
            targets.push_back({button, element->Rect()});
        }
    }
    return targets;
}

UiButton* UiSystem::BackButton() {
    // From the top down, so with several back buttons the uppermost reachable one answers. It uses
    // the layout that FocusTargets made just before in RunMenuKeys, and the button need not be
    // focusable.
    for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
        UiButton* button = (*it)->GetComponent<UiButton>();
        if (button && button->isBack && button->IsActiveAndEnabled() && button->interactable &&
            button->Element() == *it) {
            UiButton* hit = nullptr;
            HitTest((*it)->Rect().Center(), hit);
            if (hit == button) {
                return button;
            }
        }
    }
    return nullptr;
}

void UiSystem::RunMenuKeys() {
    if (!context.input || (!focus.Steering() && !UiFocus::Asked(*context.input))) {
        return;
    }
    if (OverlayShowing()) {
        RunOverlayKeys(UiFocus::Read(*context.input, true));
        return;
    }
    std::vector<UiFocus::Target> targets = FocusTargets();
    UiFocus::Command command = UiFocus::Read(*context.input, !targets.empty());
    if (command == UiFocus::Command::Back) {
        if (UiButton* back = BackButton()) {
            PressNow(*back);
        }
        return;
    }
    if (UiButton* pressed = focus.Apply(command, targets)) {
        PressNow(*pressed);
    }
}

// A service's screen over the game: the arrows move its focus, Enter or south press the focused
// control, Escape, Start or east its last (close, skip, cancel). A rewarded video is only skipped on
// purpose, by backing out.
void UiSystem::RunOverlayKeys(UiFocus::Command command) {
    std::vector<ServiceOverlays::ShownControl> shown = overlays.Controls();
    if (shown.empty()) {
        return;
    }
    switch (command) {
    case UiFocus::Command::Back:
        overlays.Activate(shown.back().control);
        break;
    case UiFocus::Command::Press:
        if (overlays.Current() != ServiceOverlays::Modal::RewardedVideo) {
            overlays.Activate(overlays.Focused());
        }
        break;
    case UiFocus::Command::Left:
    case UiFocus::Command::Up:
        overlays.MoveFocus(-1);
        break;
    case UiFocus::Command::Right:
    case UiFocus::Command::Down:
        overlays.MoveFocus(1);
        break;
    case UiFocus::Command::None:
        break;
    }
}

// The same moments a finger gives a button, so a key press does what a tap does.
void UiSystem::PressNow(UiButton& button) {
    button.Press();
    button.Release();
    // Asked after the two calls, since either may have disabled the button.
    if (button.IsActiveAndEnabled() && button.interactable) {
        button.Click();
    }
}

void UiSystem::RunActions() {
    // Indexes, not iterators: a call may disable buttons (clearing their entries) or add releases.
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // A copy, because a call may append to `actions` and move its storage. It is taken only
        // now, so a button removed by an earlier action already reads as null.
        Action a = actions[i];
        switch (a.kind) {
        case Action::Kind::Overlay:
            overlays.Activate(a.control);
            break;
        case Action::Kind::Press:
            if (a.button) {
                a.button->Press();
            }
            break;
        case Action::Kind::Release:
            if (a.button) {
                a.button->Release();
            }
            break;
        case Action::Kind::Click:
            // Checked when the click runs, not when it was queued: an earlier action may have
            // switched the button off.
            if (a.button && a.button->IsActiveAndEnabled() && a.button->interactable) {
                a.button->Click();
            }
            break;
        }
    }
    actions.clear();
}

void UiSystem::RunButtonPresses() {
    if (!context.input) {
        return;
    }
    std::int64_t frame = context.time.frameCount;
    for (const std::string& name : context.input->TakeButtonPresses()) {
        if (OverlayShowing()) {
            ServiceOverlays::Control control = overlays.ControlNamed(name);
            if (control != ServiceOverlays::Control::None) {
                overlays.Activate(control);
            } else {
                context.log.Warning("press '" + name + "' ignored: an overlay covers the screen");
            }
            continue;
        }
        auto exact = std::find_if(fingerClicks.begin(), fingerClicks.end(),
                                  [&](const FingerClick& c) { return c.name == name; });
        if (exact != fingerClicks.end()) {
            UiButton* button = exact->button;
            fingerClicks.erase(exact);
            if (button && button->IsActiveAndEnabled() && button->interactable) {
                button->Click();
            }
            continue;
        }
        ClickByName(name);
    }
    // A finger's click that no frame took (the UI was not updated) falls back to the name.
    std::erase_if(fingerClicks, [&](const FingerClick& c) { return c.frame + 1 < frame; });
}

void UiSystem::ClickByName(const std::string& name) {
    Layout();
    UiButton* found = nullptr;
    // Takes the uppermost active button of that name. There is no hit test, so one covered by a
    // panel is found as well.
    for (auto it = drawOrder.rbegin(); it != drawOrder.rend() && !found; ++it) {
        UiButton* button = (*it)->GetComponent<UiButton>();
        if (button && button->IsActiveAndEnabled() && button->Object().Name() == name) {
            found = button;
        }
    }
    if (!found) {
        // Only chooses the wording of the warning: `buttons` also holds those that no laid-out
        // canvas reaches.
        bool offCanvas = std::any_of(buttons.begin(), buttons.end(),
                                     [&](const UiButton* b) { return b->Object().Name() == name; });
        context.log.Warning(
            "press '" + name +
            "': " + (offCanvas ? "the button is on no active canvas" : "no active button has that name"));
        return;
    }
    // The search has already settled on one button, so a lower one with the same name is not
    // tried.
    if (!found->interactable) {
        context.log.Warning("press '" + name + "': the button is not interactable");
        return;
    }
    found->Press();
    found->Release();
    found->Click();
}

void UiSystem::Layout() {
    drawOrder.clear();
    laidOutTouch.clear();
    // Sorts a copy, so `canvases` keeps the order of adding. The stable sort carries that order
    // over to equal sortingOrder values, where the later canvas lies on top.
    std::vector<UiCanvas*> order = canvases;
    std::stable_sort(order.begin(), order.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (UiCanvas* canvas : order) {
        if (canvas->IsActiveAndEnabled()) {
            LayoutTree(canvas->Object(), ScreenMapping::Canvas(), {1, 1});
        }
    }
    if (touchStyle.mirrored) {
        // Before SyncTouchAreas, so that the touch areas follow the mirrored places.
        MirrorTouchGroups();
    }
    SyncTouchAreas();
}

// Grown or shrunk about the button's pivot, so a corner button stays in its corner.
ScreenRect UiSystem::StyledTouchRect(const TouchButtonWidget& widget, ScreenRect rect) const {
    // The point that stays put. A widget at x 1180, 100 wide with pivot.x 1, has it at 1280; at
    // scale 1.5 it becomes 150 wide at x 1130, its right edge still at 1280.
    Vec2 pin{rect.x + widget.pivot.x * rect.w, rect.y + widget.pivot.y * rect.h};
    rect.w *= touchStyle.scale;
    rect.h *= touchStyle.scale;
    rect.x = pin.x - widget.pivot.x * rect.w;
    rect.y = pin.y - widget.pivot.y * rect.h;
    return rect;
}

// The left hand's layout: the buttons of each half of the screen move, as a group, to the same
// place on the other half. Within a group the order stays, so "left" is still left of "right".
void UiSystem::MirrorTouchGroups() {
    const float middle = ScreenMapping::LogicalWidth / 2;
    struct Group {
        std::vector<TouchButtonWidget*> widgets;
        // The bounds start inverted, so the first widget sets both. A group without widgets
        // computes a meaningless shift that is applied to nothing.
        float low = ScreenMapping::LogicalWidth;
        float high = 0;
    };
    Group sides[2];
    for (TouchButtonWidget* w : laidOutTouch) {
        // A widget centred exactly on the middle belongs to the right half.
        Group& g = sides[w->Rect().Center().x < middle ? 0 : 1];
        g.widgets.push_back(w);
        g.low = std::min(g.low, w->Rect().x);
        g.high = std::max(g.high, w->Rect().x + w->Rect().w);
    }
    for (const Group& g : sides) {
        // Swaps the group's margins: one reaching from 40 to 340 on a width of 1280 moves by 900,
        // to 940 to 1240, and so keeps its 40 pixels from the edge.
        const float shift = (ScreenMapping::LogicalWidth - g.high) - g.low;
        for (TouchButtonWidget* w : g.widgets) {
            ScreenRect r = w->Rect();
            r.x += shift;
            w->SetLayout(r, w->LayoutScale());
        }
    }
}

void UiSystem::LayoutTree(GameObject& object, const ScreenRect& parentRect, Vec2 parentScale) {
    // Returning here leaves out the whole subtree, so an object's own flag is enough and its
    // parents need no second look.
    if (!object.ActiveSelf() || object.Removed()) {
        return;
    }
    Vec3 local = object.GetTransform().LocalScale();
    Vec2 scale{std::fabs(parentScale.x * local.x), std::fabs(parentScale.y * local.y)};
    // An object without an element hands its parent's rectangle on to its children, while its
    // scale still counts. With several elements, the first one placed becomes the children's
    // parent rectangle.
    ScreenRect own = parentRect;
    bool placed = false;
    for (const auto& component : object.Components()) {
        if (GameObject::ComponentRemoved(*component) || !component->Enabled()) {
            continue;
        }
        auto* element = dynamic_cast<UiElement*>(component.get());
        if (!element) {
            continue;
        }
        ScreenRect rect = element->Place(parentRect, parentScale, scale);
        auto* widget = dynamic_cast<TouchButtonWidget*>(element);
        if (widget) {
            rect = StyledTouchRect(*widget, rect);
        }
        element->SetLayout(rect, scale);
        // Added before the children are visited, so they are drawn over their parent and hit
        // before it.
        drawOrder.push_back(element);
        if (widget) {
            laidOutTouch.push_back(widget);
        }
        if (!placed) {
            own = rect;
            placed = true;
        }
    }
    for (Transform* child : object.GetTransform().Children()) {
        // A canvas further down is laid out as a root of its own.
        if (!EnabledCanvas(child->Object())) {
            LayoutTree(child->Object(), own, scale);
        }
    }
}

// Returns whether anything caught the point, which is not the same as finding a button: true with
// a null button means a panel or a button that cannot be pressed is in the way. It reads
// `drawOrder` as it stands, so callers lay out first.
bool UiSystem::HitTest(Vec2 logicalPoint, UiButton*& button) {
    button = nullptr;
    for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
        UiElement* element = *it;
        const UiButton* own = element->GetComponent<UiButton>();
        bool catches = element->blocksPointer || (own && own->Enabled());
        if (!catches || !element->Rect().Contains(logicalPoint)) {
            continue;
        }
        // A press on a picture inside a button (a star on a level button) is a press on the button.
        for (GameObject* o = &element->Object(); o; o = o->Parent()) {
            // A disabled button is passed over and the search goes on to its parents.
            UiButton* candidate = o->GetComponent<UiButton>();
            if (candidate && candidate->IsActiveAndEnabled()) {
                // A button that cannot be pressed still covers what lies below it.
                button = candidate->interactable ? candidate : nullptr;
                break;
            }
        }
        return true;
    }
    return false;
}

UiButton* UiSystem::ButtonAt(Vec2 logicalPoint) {
    Layout();
    UiButton* button = nullptr;
    HitTest(logicalPoint, button);
    return button;
}

void UiSystem::Draw(UiPainter& painter) {
    RefreshServices();
    Layout();
    for (UiElement* element : drawOrder) {
        element->Draw(painter);
    }
    if (focus.Shown()) {
        focus.Draw(painter, FocusTargets());
    }
    overlays.Draw(painter);
    if (TurnPromptShowing()) {
        TurnPrompt::Draw(painter);
    }
    DrawNotSavingBanner(painter);
}

// A run that saves nothing says so for as long as it lasts: a second copy of the game on one data
// folder looks normal otherwise, and every coin won there would be lost without a word.
void UiSystem::DrawNotSavingBanner(UiPainter& painter) const {
    if (context.store == nullptr) {
        return;
    }
    const char* text = nullptr;
    switch (context.store->WhyNotSaving()) {
    case ProgressStore::NotSaving::AnotherCopy:
        text = "Another copy of Fernhop is running: nothing is saved in this one";
        break;
    case ProgressStore::NotSaving::Unusable:
        text = "The data folder cannot be used: nothing is saved this time";
        break;
    case ProgressStore::NotSaving::Failing:
        text = "Progress cannot be saved just now: it is kept and saved once it can be";
        break;
    case ProgressStore::NotSaving::No:
        return;
    }
    painter.Rect(NotSavingRect, NotSavingColor);
    painter.Text(text, "title", NotSavingTextHeight, NotSavingRect, TextAlign::Center, NotSavingTextColor);
}

void UiSystem::SyncTouchAreas() {
    if (!touch) {
        return;
    }
    for (TouchSlot& slot : touchSlots) {
        std::optional<Control> control = slot.widget->BoundControl();
        if (!control) {
            continue;
        }
        // Stays empty for a widget missing from this layout, such as one on an inactive object, so
        // a hidden button cannot be touched.
        TouchButtons::Area area;
        if (std::find(laidOutTouch.begin(), laidOutTouch.end(), slot.widget) != laidOutTouch.end()) {
            ScreenRect r = mapping.LogicalToWindow(slot.widget->HitRect());
            area = {r.x, r.y, r.w, r.h};
        }
        // A first registration or a changed control needs Add; a mere move only needs SetArea, and
        // an unchanged area makes no call.
        if (!slot.registered || slot.control != *control) {
            touch->Add(slot.name, *control, area);
            slot.registered = true;
            slot.control = *control;
            slot.area = area;
        } else if (!SameArea(area, slot.area)) {
            touch->SetArea(slot.name, area);
            slot.area = area;
        }
    }
}

// Counted anew from `fingers` each time rather than stepped up and down, so it cannot drift when
// fingers are dropped or slide off.
void UiSystem::RecountHeld(UiButton& button) {
    int count = 0;
    for (const auto& [id, f] : fingers) {
        if (f.button == &button && f.inside) {
            ++count;
        }
    }
    button.SetHeldFingers(count);
}

void UiSystem::AddCanvas(UiCanvas& canvas) {
    // A canvas listed twice would be laid out and drawn twice.
    if (std::find(canvases.begin(), canvases.end(), &canvas) == canvases.end()) {
        canvases.push_back(&canvas);
    }
}

void UiSystem::RemoveCanvas(UiCanvas& canvas) {
    std::erase(canvases, &canvas);
}

void UiSystem::AddButton(UiButton& button) {
    if (std::find(buttons.begin(), buttons.end(), &button) == buttons.end()) {
        buttons.push_back(&button);
    }
}

void UiSystem::RemoveButton(UiButton& button) {
    std::erase(buttons, &button);
    focus.Forget(button);
    // The entries are emptied, not erased, because RunActions may be walking the list by index
    // while a handler removes a button.
    for (Action& a : actions) {
        if (a.button == &button) {
            a.button = nullptr;
        }
    }
    for (auto& [id, f] : fingers) {
        if (f.button == &button) {
            // The finger stays the UI's until it lifts, so it cannot press what was below.
            f.button = nullptr;
        }
    }
    // If the name is already with the input, that press now goes through ClickByName instead.
    std::erase_if(fingerClicks, [&](const FingerClick& c) { return c.button == &button; });
}

void UiSystem::AddTouchWidget(TouchButtonWidget& widget) {
    auto same = [&](const TouchSlot& s) { return s.widget == &widget; };
    if (std::none_of(touchSlots.begin(), touchSlots.end(), same)) {
        // The control is a placeholder until `registered` is true; SyncTouchAreas then fills it
        // in. The name is read once, here, and stays the key for this slot.
        touchSlots.push_back({&widget, widget.TouchName(), {}, Control::KeyLeft, false});
    }
}

void UiSystem::RemoveTouchWidget(TouchButtonWidget& widget) {
    for (const TouchSlot& slot : touchSlots) {
        // Has to happen before the slot is erased, as the slot holds the name. One never
        // registered has nothing to clear.
        if (slot.widget == &widget && slot.registered && touch) {
            // The touch buttons keep every name they were given; an empty area is never hit.
            touch->SetArea(slot.name, {});
        }
    }
    std::erase_if(touchSlots, [&](const TouchSlot& s) { return s.widget == &widget; });
    std::erase(laidOutTouch, &widget);
}

bool UiSystem::TouchWidgetHeld(const TouchButtonWidget& widget) const {
    if (!touch) {
        return false;
    }
    for (const TouchSlot& slot : touchSlots) {
        if (slot.widget == &widget) {
            // An unregistered slot's name is not yet known to the touch buttons, so it counts as
            // not held.
            return slot.registered && touch->IsPressed(slot.name);
        }
    }
    return false;
}

} // namespace engine
