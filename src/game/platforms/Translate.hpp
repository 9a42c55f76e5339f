#pragma once

#include "engine/core/Component.hpp"

namespace game {

// The vertical lift: rises at 0.66 and sinks at 0.46 units per second between two world heights.
// It takes its first speed on reaching a bound, so one placed strictly between them never moves.
class Translate : public engine::Component {
public:
    FERNHOP_COMPONENT(Translate)

    float minY = 0; // lowest world height
    float maxY = 0; // highest world height

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Update() override;

    float Speed() const { return speed; }
    int Direction() const { return direction; }

private:
    float speed = 0;    // world units per second
    int direction = -1; // +1 up, -1 down
};

} // namespace game
