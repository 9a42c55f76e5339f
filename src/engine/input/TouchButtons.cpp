/*
 * Maps fingers to on-screen buttons and buttons to controls. The fingers map records which button
 * each finger is on, and each button counts its fingers; PutFinger is the one place that changes
 * both. Sync then derives a control's state from the counts of the buttons bound to it and sends
 * it to Input. Fingers refer to buttons by index, which works because buttons are appended and not
 * removed or reordered.
 */
#include "engine/input/TouchButtons.hpp"

#include <utility>

namespace engine {

void TouchButtons::Add(std::string name, Control control, Area area) {
    int index = Find(name);
    if (index == NoButton) {
        buttons.push_back(Button{std::move(name), control, area, 0});
        return;
    }
    Button& button = buttons[static_cast<std::size_t>(index)];
    Control previous = button.control;
    button.control = control;
    button.area = area;
    // Fingers may be resting on the button while it is rebound. Its count is kept, so the old
    // control is let go unless another button holds it, and the new one becomes held.
    Sync(previous);
    Sync(control);
}

bool TouchButtons::SetArea(std::string_view name, Area area) {
    int index = Find(name);
    if (index == NoButton) {
        return false;
    }
    buttons[static_cast<std::size_t>(index)].area = area;
    return true;
}

std::optional<TouchButtons::Area> TouchButtons::AreaOf(std::string_view name) const {
    int index = Find(name);
    if (index == NoButton) {
        return std::nullopt;
    }
    return buttons[static_cast<std::size_t>(index)].area;
}

bool TouchButtons::IsPressed(std::string_view name) const {
    int index = Find(name);
    return index != NoButton && buttons[static_cast<std::size_t>(index)].fingers > 0;
}

void TouchButtons::FingerDown(std::int64_t finger, float x, float y) {
    PutFinger(finger, HitTest(x, y));
}

void TouchButtons::FingerMove(std::int64_t finger, float x, float y) {
    // A hovering mouse, or a finger whose down we never saw, presses nothing.
    if (fingers.find(finger) == fingers.end()) {
        return;
    }
    PutFinger(finger, HitTest(x, y));
}

void TouchButtons::FingerUp(std::int64_t finger) {
    auto it = fingers.find(finger);
    if (it == fingers.end()) {
        return;
    }
    // The finger leaves its button before the entry is erased; the other way round, PutFinger
    // would insert it again.
    PutFinger(finger, NoButton);
    fingers.erase(finger);
}

void TouchButtons::ReleaseAll() {
    // FingerUp erases the entry, so the loop takes the first one until none are left.
    while (!fingers.empty()) {
        FingerUp(fingers.begin()->first);
    }
}

int TouchButtons::Find(std::string_view name) const {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return NoButton;
}

int TouchButtons::HitTest(float x, float y) const {
    // Runs from the last button to the first so that later ones win an overlap. The test comes
    // before the decrement takes effect, which keeps the unsigned index from wrapping at 0.
    for (std::size_t i = buttons.size(); i-- > 0;) {
        if (buttons[i].area.Contains(x, y)) {
            return static_cast<int>(i);
        }
    }
    return NoButton;
}

void TouchButtons::PutFinger(std::int64_t finger, int button) {
    // A finger that lands beside the buttons is recorded too, with NoButton, so it can slide onto
    // one later.
    auto [it, inserted] = fingers.try_emplace(finger, NoButton);
    int previous = it->second;
    if (!inserted && previous == button) {
        return;
    }
    it->second = button;
    // Counts first, then the controls: sliding between two buttons of one control keeps it held.
    if (previous != NoButton) {
        --buttons[static_cast<std::size_t>(previous)].fingers;
    }
    if (button != NoButton) {
        ++buttons[static_cast<std::size_t>(button)].fingers;
    }
    if (previous != NoButton) {
        Sync(buttons[static_cast<std::size_t>(previous)].control);
    }
    if (button != NoButton) {
        Sync(buttons[static_cast<std::size_t>(button)].control);
    }
}

// Looks at all buttons bound to the control, since lifting a finger from one must not release what
// another still holds.
void TouchButtons::Sync(Control control) {
    bool held = false;
    for (const Button& button : buttons) {
        if (button.control == control && button.fingers > 0) {
            held = true;
        }
    }
    input.SetControl(control, held);
}

} // namespace engine
