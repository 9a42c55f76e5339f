#pragma once

#include "engine/input/Input.hpp"
#include "engine/input/TouchButtons.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>

union SDL_Event;

namespace engine {

// Turns SDL events into controls: arrow keys, space and the menu keys, gamepads through SDL's
// game-controller layer (plugged in and out at any time; every pad drives the same player), fingers
// and the mouse on the touch buttons, and notes when the window loses focus or the app goes to the
// background. F11 and Alt+Enter ask for full screen to be toggled.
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

    // Called on F11 or Alt+Enter.
    void OnToggleFullscreen(std::function<void()> handler) { fullscreenHandler = std::move(handler); }

    // Pads opened so far and not yet unplugged.
    int PadCount() const { return static_cast<int>(pads.size()); }

    // Set when focus was lost or the app went to the background; stays set until cleared.
    bool FocusLost() const { return focusLost; }
    void ClearFocusLost() { focusLost = false; }
    // The app is in the background (a phone's home screen): nobody sees what is drawn.
    bool InBackground() const { return background; }

    ~SdlInputSource();
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

private:
    // What one pad holds, by pad control (PadLeft ... PadStart), from its buttons and from its stick.
    struct Pad {
        void* controller = nullptr; // SDL_GameController*, null for a pad only seen through its events
        std::array<bool, 8> buttons{};
        std::array<bool, 8> stick{};
    };

    void LoseFocus();
    void AddPad(int deviceIndex);
    void RemovePad(std::int32_t instance);
    void PadButton(std::int32_t instance, int button, bool down);
    void PadAxis(std::int32_t instance, int axis, int value);
    // Every pad control is held while any pad holds it.
    void SyncPads();

    Input& input;
    TouchButtons& touch;
    int windowWidth;
    int windowHeight;
    bool mouseDown = false;
    bool focusLost = false;
    bool background = false;
    std::function<void(int, int)> resizeHandler;
    std::function<void()> fullscreenHandler;
    std::map<std::int32_t, Pad> pads;
};

} // namespace engine
