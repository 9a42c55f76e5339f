#pragma once

#include <functional>

namespace engine {

// Keeps a windowed game to the display's rate when nothing else does: after each drawn frame it
// sleeps until the next one is due. With vsync the display paces the frames and it adds no second
// limit. It also says what a frame should do while the game is hidden or paused, so a game nobody
// watches, or one standing still, costs next to no CPU.
class FrameLimiter {
public:
    using Clock = std::function<double()>;     // s, monotonic
    using Sleep = std::function<void(double)>; // s
    enum class Activity {
        Draw,     // a whole frame, drawn
        TickOnly, // the frame's logic after waiting for input (up to PausedTick), nothing drawn
        Wait,     // no frame: wait for an event (up to HiddenWait)
    };

    static constexpr double DefaultRate = 60;  // frames per second when the display does not say
    static constexpr double PausedTick = 0.1;  // s between logic steps of a paused, idle game
    static constexpr double HiddenWait = 0.25; // s a hidden game waits for an event at a time
    static constexpr double InputSettle = 0.5; // s a paused game keeps drawing after an input event

    FrameLimiter(Clock clock, Sleep sleep);
    // The steady clock and a real sleep.
    static FrameLimiter System();

    // Frames per second of the display; zero or less (unknown) means DefaultRate.
    void SetDisplayRate(double framesPerSecond);
    double Period() const { return period; }
    // True when presenting waits for the display (vsync): then EndFrame never sleeps.
    void SetPacedByDisplay(bool paced) { pacedByDisplay = paced; }

    // After a drawn frame: sleeps what is left of the frame's share of the display's rate. A frame
    // that ran late moves the schedule on rather than being caught up with frames in a burst.
    // Returns the seconds slept.
    double EndFrame();
    // The schedule starts again at the next frame (after a wait or a paused stretch).
    void Restart() { started = false; }

    // What the next frame does: `hidden` (minimized, in the background), `paused` (game time stands
    // still), `busy` (a scene loading or a full-screen overlay, which must go on), and the seconds
    // since the last input event.
    static Activity Decide(bool hidden, bool paused, bool busy, double secondsSinceInput);

private:
    Clock clock;
    Sleep sleep;
    double period = 1.0 / DefaultRate;
    double due = 0;
    bool started = false;
    bool pacedByDisplay = false;
};

} // namespace engine
