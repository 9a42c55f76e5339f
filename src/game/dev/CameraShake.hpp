#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Random.hpp"

#include <optional>

namespace game {

// A developer aid: shakes its object (a camera, usually) about where it stands for a moment,
// the shake fading out. Nothing in the game calls Shake; it is there to try a shake on a scene.
class CameraShake : public engine::Component {
public:
    FERNHOP_COMPONENT(CameraShake)

    float duration;  // s
    float magnitude; // units at the start of the shake

    CameraShake();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void Shake();
    void Shake(float seconds, float amount);
    bool Shaking() const { return remaining > 0; }

private:
    void Settle();

    engine::Random random;
    float remaining = 0;
    float length = 0;
    float amplitude = 0;
    std::optional<engine::Vec3> rest;
};

} // namespace game
