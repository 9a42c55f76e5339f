#pragma once

#include "engine/input/Input.hpp"
#include "engine/input/TouchButtons.hpp"

#include <functional>

union SDL_Event;

namespace engine {

// Turns SDL events into controls: arrow keys and space, fingers and the mouse on the touch buttons,
// and notes when the window loses focus or the app goes to the background.
class SdlInputSource {
public:
    SdlInputSource(Input& target, TouchButtons& buttons, int width, int height);

    void Handle(const SDL_Event& event);

    // Finger positions arrive normalized to the window; this is what they are scaled by.
    void SetWindowSize(int width, int height);
    int WindowWidth() const { return windowWidth; }
    int WindowHeight() const { return windowHeight; }
    // Called with the new size whenever the window is resized, so touch areas can be laid out again.
    void OnResize(std::function<void(int width, int height)> handler) { resizeHandler = std::move(handler); }

    // Set when focus was lost or the app went to the background; stays set until cleared.
    bool FocusLost() const { return focusLost; }
    void ClearFocusLost() { focusLost = false; }
    // The app is in the background (a phone's home screen): nobody sees what is drawn.
    bool InBackground() const { return background; }

private:
    void LoseFocus();

    Input& input;
    TouchButtons& touch;
    int windowWidth;
    int windowHeight;
    bool mouseDown = false;
    bool focusLost = false;
    bool background = false;
    std::function<void(int, int)> resizeHandler;
};

} // namespace engine
