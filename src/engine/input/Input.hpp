#pragma once

#include "engine/input/Control.hpp"

#include <array>
#include <string>
#include <vector>

namespace engine {

// The state of every control as the game sees it in one frame. Sources (SDL events, touch buttons,
// an input script) call SetControl and PressButton at any time; BeginFrame turns what happened since
// the previous frame into this frame's held / went-down / went-up state.
class Input {
public:
    void BeginFrame();

    void SetControl(Control control, bool down);
    // Lets go of every control, e.g. when the window loses focus and no release events will come.
    void ReleaseAll();

    bool Held(Control control) const { return State(control).held; }
    bool WentDown(Control control) const { return State(control).wentDown; }
    bool WentUp(Control control) const { return State(control).wentUp; }

    // A press (and release) of the UI button on the scene object with this name; seen from the next frame.
    void PressButton(std::string name);
    // The presses of this frame that nobody has taken yet; a press is taken once.
    std::vector<std::string> TakeButtonPresses();
    // Every press of this frame, taken or not (what a recorder writes down).
    const std::vector<std::string>& ButtonPresses() const { return framePresses; }

private:
    struct ControlState {
        bool live = false;
        bool held = false;
        bool wentDown = false;
        bool wentUp = false;
        bool pendingDown = false;
        bool pendingUp = false;
    };

    const ControlState& State(Control control) const {
        return states[static_cast<std::size_t>(ControlIndex(control))];
    }

    std::array<ControlState, ControlCount> states{};
    std::vector<std::string> pendingPresses;
    std::vector<std::string> framePresses;
    std::vector<std::string> untakenPresses;
};

} // namespace engine
