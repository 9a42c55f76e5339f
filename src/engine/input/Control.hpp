#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace engine {

// Every control a player can use, and so every control an input file can name.
enum class Control {
    KeyLeft,
    KeyRight,
    KeyUp,
    KeySpace,
    TouchLeft,
    TouchRight,
    TouchJump,
    TouchFire,
    TouchPause,
    // Menu keys: a focus moves between a menu's buttons, Enter presses, Escape backs out or pauses.
    KeyDown,
    KeyEnter,
    KeyEscape,
    // A gamepad (every connected pad counts as the same one): d-pad or left stick, south jumps,
    // west fires, east fires in play and backs out of menus, Start pauses.
    PadLeft,
    PadRight,
    PadUp,
    PadDown,
    PadJump,
    PadFire,
    PadBack,
    PadStart
};

inline constexpr int ControlCount = 20;

inline constexpr std::array<Control, ControlCount> AllControls = {
    Control::KeyLeft,    Control::KeyRight,  Control::KeyUp,     Control::KeySpace,   Control::TouchLeft,
    Control::TouchRight, Control::TouchJump, Control::TouchFire, Control::TouchPause, Control::KeyDown,
    Control::KeyEnter,   Control::KeyEscape, Control::PadLeft,   Control::PadRight,   Control::PadUp,
    Control::PadDown,    Control::PadJump,   Control::PadFire,   Control::PadBack,    Control::PadStart,
};

constexpr int ControlIndex(Control control) {
    return static_cast<int>(control);
}
static_assert(ControlIndex(Control::PadStart) + 1 == ControlCount, "a new control needs its place here");

// The name used in input files, e.g. "key.left" or "touch.jump".
std::string_view ControlName(Control control);
std::optional<Control> ControlFromName(std::string_view name);

} // namespace engine
