#pragma once

#include "engine/core/Component.hpp"

namespace game {

// The sinking platform: sinks at a steady speed while the hero (tagged "Player") is inside its
// trigger, and never rises back. A hurt hero (tagged "Bleed") neither starts nor stops it.
class BrigdeController : public engine::Component {
public:
    FERNHOP_COMPONENT(BrigdeController)

    void CheckPlacement(engine::PlacementCheck& check) const override;
    void FixedUpdate() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnTriggerExit(const engine::Contact& contact) override;

    bool IsMove() const { return isMove; }

private:
    bool isMove = false;
};

} // namespace game
