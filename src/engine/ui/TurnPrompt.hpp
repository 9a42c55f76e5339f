#pragma once

namespace engine {

class UiPainter;

// The prompt shown over everything while a phone is held upright: the game is laid out for a
// landscape screen, and upright its canvas would be a thin band with buttons too small to hit.
// While it shows, the UI system holds game time still and takes every press (UiSystem).
class TurnPrompt {
public:
    static void Draw(UiPainter& painter);
};

} // namespace engine
