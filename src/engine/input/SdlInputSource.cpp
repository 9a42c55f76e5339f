/*
 * Translates each SDL event passed to Handle into control changes. Mapped keys go straight to
 * Input, while fingers and the left mouse button go through TouchButtons in window coordinates.
 * Gamepads take a longer path: button and axis events first update that pad's own record, then
 * SyncPads merges the records of all pads and writes the result to Input. Losing focus or entering
 * the background clears pads, mouse and touches together. The resize and fullscreen handlers run
 * from inside Handle.
 */
#include "engine/input/SdlInputSource.hpp"

#include <SDL.h>

#include <optional>

namespace engine {

namespace {

// Left stick, as a share of its full travel: pushed past PadStickPress it counts as the d-pad, and
// it lets go only below PadStickRelease, so a thumb resting near the edge does not flicker.
constexpr int PadStickPress = 16000;   // of 32767
constexpr int PadStickRelease = 10000; // of 32767
// Slot 0 of a pad's arrays. Slots follow the enum's order, so PadLeft to PadStart must stay
// contiguous there.
constexpr int FirstPadControl = ControlIndex(Control::PadLeft);

// Ties the enum range to the size of Pad's two arrays: a control added between PadLeft and
// PadStart stops the build here instead of indexing past them.
static_assert(ControlIndex(Control::PadStart) - FirstPadControl + 1 == 8, "Pad holds eight pad controls");

// Valid only for controls from PadLeft to PadStart; the result indexes Pad::buttons and Pad::stick
// unchecked.
int PadSlot(Control control) {
    return ControlIndex(control) - FirstPadControl;
}

// Buttons without a control give nullopt, which PadButton drops before it touches a pad record.
std::optional<Control> PadButtonControl(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Control::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Control::PadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Control::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Control::PadDown;
    case SDL_CONTROLLER_BUTTON_A: // south
        return Control::PadJump;
    case SDL_CONTROLLER_BUTTON_X: // west
        return Control::PadFire;
    case SDL_CONTROLLER_BUTTON_B: // east
        return Control::PadBack;
    case SDL_CONTROLLER_BUTTON_START:
        return Control::PadStart;
    default:
        return std::nullopt;
    }
}

// One stick direction with hysteresis: held is what it was, value the axis now.
bool StickHeld(bool held, int value) {
    // Between the two limits the old state stands: at 12000 a held direction stays held and a
    // released one stays released. A negative value means the stick points the other way and fails
    // both tests.
    return held ? value >= PadStickRelease : value >= PadStickPress;
}

// Scancodes name the physical key, so the mapping does not shift with the keyboard layout.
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
    case SDL_SCANCODE_DOWN:
        return Control::KeyDown;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Control::KeyEnter;
    case SDL_SCANCODE_ESCAPE:
        return Control::KeyEscape;
    default:
        return std::nullopt;
    }
}

} // namespace

// Keeps references to both targets, so they must outlive this object.
SdlInputSource::SdlInputSource(Input& target, TouchButtons& buttons, int width, int height)
    : input(target), touch(buttons), windowWidth(width), windowHeight(height) {}

// Records made from events alone have no handle to close. This has to run before SDL's
// game-controller subsystem shuts down, since the handles belong to it.
SdlInputSource::~SdlInputSource() {
    for (auto& [instance, pad] : pads) {
        if (pad.controller) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
        }
    }
}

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
            SDL_Scancode code = event.key.keysym.scancode;
            bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            // The shortcut is consumed here, so pressing Alt+Enter does not also press KeyEnter.
            if (code == SDL_SCANCODE_F11 || (alt && code == SDL_SCANCODE_RETURN)) {
                if (event.type == SDL_KEYDOWN && fullscreenHandler) {
                    fullscreenHandler();
                }
                break;
            }
            if (auto control = KeyControl(event.key.keysym.scancode)) {
                input.SetControl(*control, event.type == SDL_KEYDOWN);
            }
        }
        break;
    // SDL puts a device index in `which` when a pad is added, but an instance id in the remove,
    // button and axis events. The pads map is keyed by instance id.
    case SDL_CONTROLLERDEVICEADDED:
        AddPad(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        RemovePad(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        PadButton(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        PadAxis(event.caxis.which, event.caxis.axis, event.caxis.value);
        break;
    case SDL_FINGERDOWN:
        // Finger positions run from 0 to 1, so 0.5 in a window 800 wide becomes 400. Mouse events
        // below already come in window coordinates and are not scaled.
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
        // Motion counts only while the left button is held, so a drag can slide between touch
        // buttons but hovering does nothing.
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
            // The size is stored before the handler runs, so finger scaling and WindowWidth()
            // already agree with what the handler is told.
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
    // Both events may arrive for one switch to the background; handling the second again changes
    // nothing more.
    case SDL_APP_DIDENTERBACKGROUND:
        background = true;
        LoseFocus();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        // Only the background flag is cleared; FocusLost() stays set until ClearFocusLost() is
        // called.
        background = false;
        break;
    default:
        break;
    }
}

void SdlInputSource::AddPad(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        return;
    }
    SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Finds or creates the record. If events for this pad came first, the record exists with a
    // null controller and takes the handle below, keeping what it already holds.
    Pad& pad = pads[instance];
    if (pad.controller) {
        // SDL reports pads already present at start-up once more; keep the first handle.
        SDL_GameControllerClose(controller);
        return;
    }
    pad.controller = controller;
}

void SdlInputSource::RemovePad(std::int32_t instance) {
    auto it = pads.find(instance);
    if (it == pads.end()) {
        return;
    }
    if (it->second.controller) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.controller));
    }
    pads.erase(it);
    // What the unplugged pad held is let go; the other pads keep theirs.
    SyncPads();
}

void SdlInputSource::PadButton(std::int32_t instance, int button, bool down) {
    // The record is created on demand, so a button event that comes before the pad is opened still
    // counts.
    if (auto control = PadButtonControl(button)) {
        pads[instance].buttons[static_cast<std::size_t>(PadSlot(*control))] = down;
        SyncPads();
    }
}

void SdlInputSource::PadAxis(std::int32_t instance, int axis, int value) {
    Control negative, positive;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        negative = Control::PadLeft;
        positive = Control::PadRight;
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        negative = Control::PadUp;
        positive = Control::PadDown;
    } else {
        // Other axes, such as the right stick and the triggers, leave without creating a record.
        return;
    }
    Pad& pad = pads[instance];
    bool& low = pad.stick[static_cast<std::size_t>(PadSlot(negative))];
    bool& high = pad.stick[static_cast<std::size_t>(PadSlot(positive))];
    // One axis drives two opposite directions, each seen as a positive push. With x at -20000, low
    // is tested with 20000 and becomes held, while high is tested with -20000 and lets go.
    // Negating is done in int, so -32768 does not overflow.
    low = StickHeld(low, -value);
    high = StickHeld(high, value);
    SyncPads();
}

// Recomputes all eight pad controls from scratch. A control is released only when no pad holds it
// by button or stick: if two pads hold PadLeft and one lets go, it stays held. With no pads left,
// all eight are released.
void SdlInputSource::SyncPads() {
    for (int slot = 0; slot < static_cast<int>(Pad{}.buttons.size()); ++slot) {
        bool held = false;
        for (const auto& [instance, pad] : pads) {
            held = held || pad.buttons[static_cast<std::size_t>(slot)] ||
                   pad.stick[static_cast<std::size_t>(slot)];
        }
        input.SetControl(static_cast<Control>(FirstPadControl + slot), held);
    }
}

void SdlInputSource::LoseFocus() {
    focusLost = true;
    for (auto& [instance, pad] : pads) {
        // Without this, the next SyncPads would press the old controls again. A stick still tilted
        // must pass PadStickPress anew to count.
        pad.buttons = {};
        pad.stick = {};
    }
    // The releases of whatever was held will never arrive once the window is gone.
    mouseDown = false;
    touch.ReleaseAll();
    input.ReleaseAll();
}

} // namespace engine
