#pragma once

#include "engine/core/Component.hpp"
#include "game/rules/EnemyReach.hpp"

namespace game {

// The crusher: rises from minY to maxY, trembles just under the top for a second and a half, sinks
// back to minY and rises again, for ever. Its object is tagged "Ramie" and solid, and the hero's own
// contact rule kills him on it.
class RamieController : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(RamieController)

    float minY = 0; // world heights; minY is raised to just under maxY while it trembles
    float maxY = 0;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    // Its shaft: its body from minY up to maxY.
    std::vector<Box> Reach() const override;
    void Start() override;
    void Update() override;

    // Ends the tremble: the normal pace again, down to the scene's minY.
    void DelayTop();

    float Speed() const { return speed; }
    int DirectionY() const { return directionY; }

private:
    float tmp = 0;
    float speed = 0.5f;
    int directionY = 1;
};

} // namespace game
