/*
 * Maps controls to the names used in input files, and back by a linear search that yields nullopt
 * for an unknown name.
 */
#include "engine/input/Control.hpp"

namespace engine {

namespace {

// Indexed by ControlIndex, so the order must match the enum's; a swapped pair would still compile.
constexpr std::array<std::string_view, ControlCount> controlNames = {
    "key.left",   "key.right",   "key.up",   "key.space", "touch.left", "touch.right", "touch.jump",
    "touch.fire", "touch.pause", "key.down", "key.enter", "key.escape", "pad.left",    "pad.right",
    "pad.up",     "pad.down",    "pad.jump", "pad.fire",  "pad.back",   "pad.start",
};

} // namespace

std::string_view ControlName(Control control) {
    return controlNames[static_cast<std::size_t>(ControlIndex(control))];
}

std::optional<Control> ControlFromName(std::string_view name) {
    for (Control control : AllControls) {
        if (ControlName(control) == name) {
            return control;
        }
    }
    return std::nullopt;
}

} // namespace engine
