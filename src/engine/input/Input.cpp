/*
 * Gathers control changes and button presses as they arrive and publishes them once per frame, so
 * the game sees a steady state between BeginFrame calls.
 */
#include "engine/input/Input.hpp"

#include <utility>

namespace engine {

void Input::BeginFrame() {
    for (ControlState& state : states) {
        // A tap down and up between two frames gives held false with both edges true.
        state.held = state.live;
        state.wentDown = state.pendingDown;
        state.wentUp = state.pendingUp;
        state.pendingDown = false;
        state.pendingUp = false;
    }
    // Presses nobody took last frame are dropped: a late click must not fire on a later screen.
    framePresses = std::move(pendingPresses);
    pendingPresses.clear();
    // A copy, so taking presses leaves framePresses whole for the recorder.
    untakenPresses = framePresses;
}

void Input::SetControl(Control control, bool down) {
    ControlState& state = states[static_cast<std::size_t>(ControlIndex(control))];
    // Repeated reports of the same state make no new edge.
    if (state.live == down) {
        return;
    }
    state.live = down;
    if (down) {
        state.pendingDown = true;
    } else {
        state.pendingUp = true;
    }
}

void Input::ReleaseAll() {
    for (Control control : AllControls) {
        SetControl(control, false);
    }
}

void Input::PressButton(std::string name) {
    pendingPresses.push_back(std::move(name));
}

std::vector<std::string> Input::TakeButtonPresses() {
    std::vector<std::string> taken = std::move(untakenPresses);
    untakenPresses.clear();
    return taken;
}

} // namespace engine
