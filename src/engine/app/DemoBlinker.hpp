#pragma once

#include "engine/core/Component.hpp"

namespace engine {

// Blinks the sprite on its object by a timed sequence: shown, hidden, shown...
class DemoBlinker : public Component {
public:
    FERNHOP_COMPONENT(DemoBlinker)

    float interval = 0.5f; // seconds of game time per phase

    void Fields(FieldVisitor& visitor) override;
    void Start() override;
    int Blinks() const { return blinks; }

private:
    Task Blink();
    int blinks = 0;
};

} // namespace engine
