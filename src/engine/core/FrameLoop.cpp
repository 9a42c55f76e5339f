/*
 * Advances the shared clock, then takes the listed scenes through a frame phase by phase, each
 * phase finishing for all scenes before the next starts. Unspent fixed-step time stays in an
 * accumulator between frames, so a frame may run no fixed step or several.
 */
#include "engine/core/FrameLoop.hpp"

#include "engine/core/Scene.hpp"

namespace engine {

void FrameLoop::RunFrame(double unscaledDelta, const std::vector<Scene*>& scenes, const Hooks& hooks) {
    Time& t = context->time;
    t.unscaledDeltaTime = unscaledDelta;
    t.deltaTime = unscaledDelta * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += unscaledDelta;

    if (hooks.sampleInput) {
        hooks.sampleInput();
    }

    accumulator += t.deltaTime;
    stepsLastFrame = 0;
    // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
    constexpr double epsilon = 1e-9;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over. A step length
    // of zero or less runs none.
    while (accumulator + epsilon >= t.fixedDeltaTime && t.fixedDeltaTime > 0) {
        if (stepsLastFrame >= MaxStepsPerFrame) {
            // The backlog is dropped, not carried over, so after a stall physics time falls behind
            // the clock.
            accumulator = 0;
            break;
        }
        for (Scene* s : scenes) {
            s->FixedStep();
        }
        accumulator -= t.fixedDeltaTime;
        ++stepsLastFrame;
    }

    for (Scene* s : scenes) {
        s->StartAndUpdate();
    }
    for (Scene* s : scenes) {
        s->TickTasks();
    }
    for (Scene* s : scenes) {
        s->LateUpdate();
    }
    if (hooks.afterUpdate) {
        hooks.afterUpdate();
    }
    if (hooks.draw) {
        hooks.draw();
    }
    for (Scene* s : scenes) {
        s->EndOfFrame();
    }
    ++t.frameCount;
}

} // namespace engine
