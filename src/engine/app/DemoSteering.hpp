#pragma once

#include "engine/core/Component.hpp"

namespace engine {

class Rigidbody;

// The demonstration scene's body: runs left and right and jumps under the arrow keys, space and
// the touch buttons.
class DemoSteering : public Component {
public:
    FERNHOP_COMPONENT(DemoSteering)

    float speed = 5;     // world units per second
    float jumpSpeed = 9; // world units per second

    void Fields(FieldVisitor& visitor) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    Rigidbody* body = nullptr;
    bool jumpWanted = false;
};

} // namespace engine
