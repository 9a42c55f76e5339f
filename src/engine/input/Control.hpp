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
    TouchPause
};

inline constexpr int ControlCount = 9;

inline constexpr std::array<Control, ControlCount> AllControls = {
    Control::KeyLeft,    Control::KeyRight,  Control::KeyUp,     Control::KeySpace,   Control::TouchLeft,
    Control::TouchRight, Control::TouchJump, Control::TouchFire, Control::TouchPause,
};

constexpr int ControlIndex(Control control) {
    return static_cast<int>(control);
}

// The name used in input files, e.g. "key.left" or "touch.jump".
std::string_view ControlName(Control control);
std::optional<Control> ControlFromName(std::string_view name);

} // namespace engine
