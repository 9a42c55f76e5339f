#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class Animator;
class SpriteRenderer;
} // namespace engine

namespace game {

class PlayerController;

// The boot's companion sprite: follows the hero closely, mirrors his pose with its own animator and
// shows above him (sorting layer "Player") only while the boot lasts.
class BootStateControl : public engine::Component {
public:
    FERNHOP_COMPONENT(BootStateControl)

    PlayerController* playerControl = nullptr;
    engine::GameObject* target = nullptr;
    engine::Animator* playerAnimator = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Start() override;
    void FixedUpdate() override;

    void RotateLeft();
    void RotateRight();

private:
    engine::SpriteRenderer* sprite = nullptr;
};

} // namespace game
