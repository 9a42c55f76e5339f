/*
 * Shifts the transform without scaling by time: a speed of 0.1 at 50 steps per second drifts 5
 * units per second.
 */
#include "game/platforms/RunnerLevel.hpp"

namespace game {

void RunnerLevel::Fields(engine::FieldVisitor& v) {
    v.Field("speed", speed);
}

void RunnerLevel::FixedUpdate() {
    GetTransform().Translate({speed, 0, 0}, engine::Space::Self);
}

} // namespace game
