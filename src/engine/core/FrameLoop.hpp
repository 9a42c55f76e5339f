#pragma once

#include "engine/core/EngineContext.hpp"

#include <functional>
#include <vector>

namespace engine {

class Scene;

// Runs one engine frame over the loaded scenes, in the fixed order: input, physics steps,
// starts and frame steps, sequences, drawing, end of frame.
class FrameLoop {
public:
    struct Hooks {
        std::function<void()> sampleInput;
        std::function<void()> afterUpdate; // UI presses, camera; before drawing
        std::function<void()> draw;
    };

    explicit FrameLoop(EngineContext& engineContext) : context(&engineContext) {}

    // `scenes` in the order their components run (the kept-objects scene first).
    void RunFrame(double unscaledDelta, const std::vector<Scene*>& scenes, const Hooks& hooks);
    int StepsLastFrame() const { return stepsLastFrame; }
    // Physics steps are capped per frame so a stall does not spiral.
    static constexpr int MaxStepsPerFrame = 8;

private:
    EngineContext* context;
    double accumulator = 0;
    int stepsLastFrame = 0;
};

} // namespace engine
