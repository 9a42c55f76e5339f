#pragma once

#include "engine/core/Component.hpp"

namespace game {

// The swinging platform: swings back and forth between two anchors along an arc that sags below
// the straight line between them, slowest near the ends. It moves by having its position set on
// every physics step; `incre` is the progress of the next step, chosen from how near an end it is.
class BridgeControl : public engine::Component {
public:
    FERNHOP_COMPONENT(BridgeControl)

    engine::GameObject* startPos = nullptr; // first anchor; its position at start
    engine::GameObject* endPos = nullptr;   // second anchor; its position at start
    float incre = 0;                        // progress of the next step; 0 means the starting step

    // The progress per physics step at horizontal distance `d` from the nearer end of the swing.
    static float StepFor(float d);

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void FixedUpdate() override;

    engine::Vec3 StartPoint() const { return startPoint; }
    engine::Vec3 EndPoint() const { return endPoint; }
    float Increment() const { return increment; }

private:
    engine::Vec3 startPoint;
    engine::Vec3 endPoint;
    engine::Vec3 currentPoint;
    float increment = 0;
    float height = -1.7f; // world units the arc sags below the chord at mid-swing
    bool ready = false;
};

} // namespace game
