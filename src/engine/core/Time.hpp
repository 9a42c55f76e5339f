#pragma once

#include <cstdint>

namespace engine {

// Engine time. Game time is scaled and stands still at time scale 0.
struct Time {
    double deltaTime = 1.0 / 60.0;         // s, duration of the current frame (scaled)
    double unscaledDeltaTime = 1.0 / 60.0; // s
    double fixedDeltaTime = 0.02;          // s, one physics step
    double time = 0;                       // s of game time since start
    double unscaledTime = 0;               // s
    double timeScale = 1;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;

    // The step length a component should integrate with right now.
    double StepDelta() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

} // namespace engine
