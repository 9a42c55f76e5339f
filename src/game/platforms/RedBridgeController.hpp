#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class BoxCollider;
class SpriteRenderer;
} // namespace engine

namespace game {

// The fading platform: after an optional delay it fades out and in without end, 0.8 of opacity per
// second between -0.2 and 1.2, and is solid only while its opacity is above 0.3.
class RedBridgeController : public engine::Component {
public:
    FERNHOP_COMPONENT(RedBridgeController)

    float timeDelay = 0; // seconds before the fading begins

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void Update() override;

    float Alpha() const { return alpha; }
    int Direction() const { return direction; }

private:
    float alpha = 1;
    int direction = 1; // +1 fading out, -1 fading in
    engine::SpriteRenderer* sr = nullptr;
    engine::BoxCollider* myCollider = nullptr;
};

} // namespace game
