#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/ScreenRect.hpp"

#include <vector>

namespace engine {

class Input;
class UiButton;
class UiPainter;

// Menus without a pointer: a focus on one of the buttons a press could reach, moved by the arrows,
// the d-pad or the stick to the nearest button that way; Enter or a pad's south button presses it,
// and Escape, Start or (while a menu is up) the east button press the screen's back button. The
// focus is drawn once a key or pad asks for it (the first arrow only shows it), and hidden again
// when a pointer goes down; until then the menus cost nothing per frame.
class UiFocus {
public:
    struct Target {
        UiButton* button = nullptr;
        ScreenRect rect;
    };
    enum class Command { None, Left, Right, Up, Down, Press, Back };

    // What this frame's input asks of the menus; `menuShown` says whether any focusable button is up.
    static Command Read(const Input& input, bool menuShown);
    // Whether any key or pad button of the menus went down this frame.
    static bool Asked(const Input& input);

    // Keeps the focus on a button that is still reachable. When it hides while the rest of its screen
    // stays, the focus goes to the button nearest to where it was; when a new screen or dialog
    // replaces the whole screen, to its first button.
    void Refresh(const std::vector<Target>& targets);
    // Moves the focus; returns the button to press for Press, else null.
    UiButton* Apply(Command command, const std::vector<Target>& targets);

    // The button an arrow leads to from `from` (null when none lies that way).
    static UiButton* Neighbour(const Target& from, Command command, const std::vector<Target>& targets);

    UiButton* Focused() const { return focused; }
    bool Shown() const { return shown && focused; }
    // Keys or a pad have been steering the menus since the last pointer press: the focus follows
    // each new menu, even after the one it was on went away.
    bool Steering() const { return shown; }
    void Hide() { shown = false; }
    // Forgets a button that goes away.
    void Forget(const UiButton& button);
    void Draw(UiPainter& painter, const std::vector<Target>& targets) const;
    // The focus frame round `rect`, as every menu and dialog shows it.
    static void DrawFrame(UiPainter& painter, const ScreenRect& rect);

private:
    UiButton* focused = nullptr;
    bool shown = false;
    ScreenRect focusedRect;                 // where the focused button was at the last refresh
    std::vector<const UiButton*> lastShown; // the buttons reachable at the last refresh
};

} // namespace engine
