#pragma once

#include "engine/core/Component.hpp"

namespace game {

// Marks an invisible stop, which belongs on a wall's face, half inside the terrain: there a roller
// turns where the hero sees a wall anyway. Standing in open air it is a wall nobody can see, so the
// level check refuses it and names the visible post to use instead.
class WallStop : public engine::Component {
public:
    FERNHOP_COMPONENT(WallStop)

    void CheckPlacement(engine::PlacementCheck& check) const override;
};

} // namespace game
