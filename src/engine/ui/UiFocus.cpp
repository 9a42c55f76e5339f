#include "engine/ui/UiFocus.hpp"

#include "engine/input/Input.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiPainter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float FocusFrame = 5;       // logical pixels, the width of the frame drawn round the focus
constexpr float FocusGap = 4;         // logical pixels between the button and its frame
// With 2, a button 100 straight on and 30 to the side scores 160 and loses to one 150 straight on,
// which scores 150.
constexpr float SidewaysWeight = 2.0; // a step sideways counts this much more than one straight on
const Color FocusColor{1.0f, 0.85f, 0.2f, 1.0f};

// Reading order: rows top to bottom (a row being buttons whose middles lie within half a button of
// each other), left to right within a row.
bool ReadsBefore(const UiFocus::Target& a, const UiFocus::Target& b) {
    Vec2 ca = a.rect.Center(), cb = b.rect.Center();
    // Heights 60 and 40 give a tolerance of 20, so middles 15 apart share a row. Rows can chain (a
    // with b, b with c, but not a with c), so this is no strict ordering: it suits the single pass
    // in FirstTarget, not std::sort.
    float rowTolerance = std::min(a.rect.h, b.rect.h) / 2;
    if (std::fabs(ca.y - cb.y) > rowTolerance) {
        return ca.y < cb.y;
    }
    return ca.x < cb.x;
}

// A button marked focusFirst wins at once, the earliest in the list if several are; otherwise one
// pass keeps the first in reading order. Null comes back for an empty list.
const UiFocus::Target* FirstTarget(const std::vector<UiFocus::Target>& targets) {
    const UiFocus::Target* first = nullptr;
    for (const UiFocus::Target& t : targets) {
        if (t.button->focusFirst) {
            return &t;
        }
        if (!first || ReadsBefore(t, *first)) {
            first = &t;
        }
    }
    return first;
}

} // namespace

// Names the same controls as Read. One added only there would not wake a menu whose focus is still
// hidden, because UiSystem::RunMenuKeys asks here first.
bool UiFocus::Asked(const Input& input) {
    for (Control c :
         {Control::KeyEscape, Control::PadStart, Control::PadBack, Control::KeyEnter, Control::PadJump,
          Control::KeyLeft, Control::PadLeft, Control::KeyRight, Control::PadRight, Control::KeyUp,
          Control::PadUp, Control::KeyDown, Control::PadDown}) {
        if (input.WentDown(c)) {
            return true;
        }
    }
    return false;
}

UiFocus::Command UiFocus::Read(const Input& input, bool menuShown) {
    auto any = [&](Control a, Control b) { return input.WentDown(a) || input.WentDown(b); };
    // Tested first, so backing out wins over any other control that went down in the same frame.
    if (input.WentDown(Control::KeyEscape) || input.WentDown(Control::PadStart) ||
        (menuShown && input.WentDown(Control::PadBack))) {
        return Command::Back;
    }
    if (!menuShown) {
        return Command::None;
    }
    // One command per frame: a press beats the arrows, and Left and Up together give Left.
    if (any(Control::KeyEnter, Control::PadJump)) {
        return Command::Press;
    }
    if (any(Control::KeyLeft, Control::PadLeft)) {
        return Command::Left;
    }
    if (any(Control::KeyRight, Control::PadRight)) {
        return Command::Right;
    }
    if (any(Control::KeyUp, Control::PadUp)) {
        return Command::Up;
    }
    if (any(Control::KeyDown, Control::PadDown)) {
        return Command::Down;
    }
    return Command::None;
}

void UiFocus::Refresh(const std::vector<Target>& targets) {
    auto reachable = [&](const UiButton* b) {
        return std::any_of(targets.begin(), targets.end(), [&](const Target& t) { return t.button == b; });
    };
    if (!reachable(focused)) {
        const bool sameScreen = std::any_of(lastShown.begin(), lastShown.end(), reachable);
        const Target* next = nullptr;
        if (sameScreen) {
            const Vec2 was = focusedRect.Center();
            float nearest = std::numeric_limits<float>::max();
            for (const Target& t : targets) {
                float d = (t.rect.Center() - was).SqrMagnitude();
                if (d < nearest) {
                    nearest = d;
                    next = &t;
                }
            }
        } else {
            next = FirstTarget(targets);
        }
        focused = next ? next->button : nullptr;
    }
    lastShown.clear();
    for (const Target& t : targets) {
        lastShown.push_back(t.button);
        if (t.button == focused) {
            focusedRect = t.rect;
        }
    }
}

UiButton* UiFocus::Apply(Command command, const std::vector<Target>& targets) {
    Refresh(targets);
    if (!focused || command == Command::None || command == Command::Back) {
        return nullptr;
    }
    const bool wasShown = shown;
    shown = true;
    if (command == Command::Press) {
        return focused;
    }
    // The first arrow only shows where the focus is.
    if (!wasShown) {
        return nullptr;
    }
    auto from =
        std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.button == focused; });
    if (UiButton* next = Neighbour(*from, command, targets)) {
        focused = next;
    }
    return nullptr;
}

UiButton* UiFocus::Neighbour(const Target& from, Command command, const std::vector<Target>& targets) {
    if (command != Command::Left && command != Command::Right && command != Command::Up &&
        command != Command::Down) {
        return nullptr;
    }
    Vec2 origin = from.rect.Center();
    Vec2 way = command == Command::Left    ? Vec2{-1, 0}
               : command == Command::Right ? Vec2{1, 0}
               : command == Command::Up    ? Vec2{0, -1}
                                           : Vec2{0, 1};
    const Target* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Target& t : targets) {
        Vec2 d = t.rect.Center() - origin;
        float along = d.x * way.x + d.y * way.y;
        // Only a button whose middle lies past the focused button's edge is that way: a neighbour in
        // the same row, a little higher, is not "up".
        float edge = std::fabs(way.x) * from.rect.w / 2 + std::fabs(way.y) * from.rect.h / 2;
        if (t.button == from.button || along <= edge) {
            continue;
        }
        float sideways = std::fabs(d.x * way.y - d.y * way.x);
        float score = along + SidewaysWeight * sideways;
        if (score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    return best ? best->button : nullptr;
}

void UiFocus::Forget(const UiButton& button) {
    if (focused == &button) {
        focused = nullptr;
    }
    std::erase(lastShown, &button);
}

void UiFocus::Draw(UiPainter& painter, const std::vector<Target>& targets) const {
    if (!Shown()) {
        return;
    }
    for (const Target& t : targets) {
        if (t.button != focused) {
            continue;
        }
        DrawFrame(painter, t.rect);
    }
}

void UiFocus::DrawFrame(UiPainter& painter, const ScreenRect& rect) {
    float x = rect.x - FocusGap - FocusFrame, y = rect.y - FocusGap - FocusFrame;
    float w = rect.w + 2 * (FocusGap + FocusFrame), h = rect.h + 2 * (FocusGap + FocusFrame);
    painter.Rect({x, y, w, FocusFrame}, FocusColor);
    painter.Rect({x, y + h - FocusFrame, w, FocusFrame}, FocusColor);
    painter.Rect({x, y + FocusFrame, FocusFrame, h - 2 * FocusFrame}, FocusColor);
    painter.Rect({x + w - FocusFrame, y + FocusFrame, FocusFrame, h - 2 * FocusFrame}, FocusColor);
}

} // namespace engine
