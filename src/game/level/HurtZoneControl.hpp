#pragma once

#include "engine/core/Component.hpp"

namespace game {

// A hazard zone for trying a level out: the hero entering its trigger is hurt and knocked away from
// its centre, as an enemy would hurt him.
class HurtZoneControl : public engine::Component {
public:
    FERNHOP_COMPONENT(HurtZoneControl)

    void OnTriggerEnter(const engine::Contact& contact) override;

    // +1 to knock the hero right, -1 left: away from the zone's centre.
    static int KnockDirection(float heroX, float zoneX) { return heroX < zoneX ? -1 : 1; }
};

} // namespace game
