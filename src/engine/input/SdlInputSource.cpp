#include "engine/input/SdlInputSource.hpp"

#include <SDL.h>

#include <optional>

namespace engine {

namespace {

std::optional<Control> KeyControl(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_LEFT:
        return Control::KeyLeft;
    case SDL_SCANCODE_RIGHT:
        return Control::KeyRight;
    case SDL_SCANCODE_UP:
        return Control::KeyUp;
    case SDL_SCANCODE_SPACE:
        return Control::KeySpace;
    default:
        return std::nullopt;
    }
}

} // namespace

SdlInputSource::SdlInputSource(Input& target, TouchButtons& buttons, int width, int height)
    : input(target), touch(buttons), windowWidth(width), windowHeight(height) {}

void SdlInputSource::SetWindowSize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
}

void SdlInputSource::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat would otherwise read as fresh presses of jump and fire.
        if (event.key.repeat == 0) {
            if (auto control = KeyControl(event.key.keysym.scancode)) {
                input.SetControl(*control, event.type == SDL_KEYDOWN);
            }
        }
        break;
    case SDL_FINGERDOWN:
        touch.FingerDown(event.tfinger.fingerId, event.tfinger.x * static_cast<float>(windowWidth),
                         event.tfinger.y * static_cast<float>(windowHeight));
        break;
    case SDL_FINGERMOTION:
        touch.FingerMove(event.tfinger.fingerId, event.tfinger.x * static_cast<float>(windowWidth),
                         event.tfinger.y * static_cast<float>(windowHeight));
        break;
    case SDL_FINGERUP:
        touch.FingerUp(event.tfinger.fingerId);
        break;
    // SDL also reports each touch as a mouse event marked SDL_TOUCH_MOUSEID; counting it would press twice.
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            mouseDown = true;
            touch.FingerDown(TouchButtons::MouseFinger, static_cast<float>(event.button.x),
                             static_cast<float>(event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && mouseDown) {
            touch.FingerMove(TouchButtons::MouseFinger, static_cast<float>(event.motion.x),
                             static_cast<float>(event.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            mouseDown = false;
            touch.FingerUp(TouchButtons::MouseFinger);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            LoseFocus();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SetWindowSize(event.window.data1, event.window.data2);
            if (resizeHandler) {
                resizeHandler(windowWidth, windowHeight);
            }
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        background = true;
        LoseFocus();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        background = false;
        break;
    default:
        break;
    }
}

void SdlInputSource::LoseFocus() {
    focusLost = true;
    // The releases of whatever was held will never arrive once the window is gone.
    mouseDown = false;
    touch.ReleaseAll();
    input.ReleaseAll();
}

} // namespace engine
