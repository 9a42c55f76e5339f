#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "game/rules/EnemyReach.hpp"
#include "game/rules/RopeLine.hpp"

namespace engine {
class LineRenderer;
}

namespace game {

class PlayerController;

// A hanging axe: always turned to point away from the point it hangs from, its chain drawn as a
// rope line from an anchor down to it. The axe's own hinge (when it has one) pins it at that point,
// so it swings there under gravity. The hero who runs into its trigger while he can be hurt loses a
// heart and is thrown towards +x, whichever side he came from.
class AxeController : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(AxeController)

    engine::GameObject* fixedPoint = nullptr; // what the axe hangs from
    engine::Color mat{0.35f, 0.35f, 0.4f, 1}; // the chain's colour
    engine::GameObject* posLine = nullptr;    // where the chain is drawn from

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    // The box its swing sweeps: out to the placed side and as far to the other, from the bottom of
    // the arc up to the placed height.
    std::vector<Box> Reach() const override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    engine::LineRenderer* createLine();
    engine::LineRenderer* LineRenderer() const { return chain.Line(Object()); }

    // Degrees between `fromFixedPoint` and straight down: 0 … 180, negative to the left of it.
    static float HangAngle(engine::Vec3 fromFixedPoint);
    float Angle() const { return angle; }

private:
    void PointAway();

    engine::Vec3 currentVector;
    float angle = 0;
    PlayerController* player = nullptr;
    RopeLine chain;
};

} // namespace game
