#pragma once

#include "engine/core/Component.hpp"

#include <vector>

namespace game {

// The path platform: travels from where it is placed to the first waypoint, then back and forth
// between the first and the last, each leg taking `duration` seconds of game time whatever its
// length. A waypoint's position is read when the leg towards it begins. With fewer than two
// waypoints (or one missing) it stays where it is.
class RopeChainController : public engine::Component {
public:
    FERNHOP_COMPONENT(RopeChainController)

    std::vector<engine::GameObject*> listPoint; // the waypoints, in order
    float duration = 1.5f;                      // seconds per leg

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void FixedUpdate() override;

    int IndexPoint() const { return indexPoint; }
    int Direction() const { return direction; }

protected:
    void PathFields(engine::FieldVisitor& v);
    void CheckPath(engine::PlacementCheck& check) const;
    void StartPath();
    void StepPath();

    engine::Vec3 startPoint;
    engine::Vec3 endPoint;
    int indexPoint = 0;
    double startTime = 0;
    int direction = 0; // +1 forward, -1 backward; 0 until the first waypoint is reached
    bool pathReady = false;
};

} // namespace game
