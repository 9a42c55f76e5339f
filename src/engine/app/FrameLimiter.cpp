/*
 * Paces frames against a running due time when the display does not: a frame moves it on by one
 * period and sleeps the difference, so an overlong sleep shortens the next one.
 */
#include "engine/app/FrameLimiter.hpp"

#include <chrono>
#include <thread>

namespace engine {

namespace {

constexpr double highestRate = 1000; // frames per second a display may claim; more is not believed

} // namespace

FrameLimiter::FrameLimiter(Clock clockFn, Sleep sleepFn)
    : clock(std::move(clockFn)), sleep(std::move(sleepFn)) {}

FrameLimiter FrameLimiter::System() {
    auto start = std::chrono::steady_clock::now();
    return FrameLimiter(
        [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); },
        [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
}

void FrameLimiter::SetDisplayRate(double framesPerSecond) {
    period = 1.0 / (framesPerSecond > 0 && framesPerSecond <= highestRate ? framesPerSecond : DefaultRate);
}

double FrameLimiter::EndFrame() {
    const double now = clock();
    if (pacedByDisplay) {
        started = false;
        return 0;
    }
    // The first frame of a schedule counts from now, so it sleeps one full period: about 16.7 ms
    // at 60 frames per second.
    if (!started) {
        started = true;
        due = now;
    }
    due += period;
    // Up to one period late, the due time stays put: 5 ms late at 60 frames per second leaves
    // about 11.7 ms for the next frame.
    if (due <= now) {
        // Late: the next frame is due a whole period from now, not at once.
        if (now - due > period) {
            due = now;
        }
        return 0;
    }
    const double wait = due - now;
    sleep(wait);
    return wait;
}

FrameLimiter::Activity FrameLimiter::Decide(bool hidden, bool paused, bool busy, double secondsSinceInput) {
    if (hidden) {
        return Activity::Wait;
    }
    if (paused && !busy && secondsSinceInput > InputSettle) {
        return Activity::TickOnly;
    }
    return Activity::Draw;
}

} // namespace engine
