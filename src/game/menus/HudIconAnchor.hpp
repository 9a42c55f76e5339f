#pragma once

#include "engine/core/Component.hpp"

namespace game {

// Keeps a HUD picture's object at the world point shown under the picture's centre, so things in
// the level (a collected coin flying to the coin counter) can head for it by world position.
class HudIconAnchor : public engine::Component {
public:
    FERNHOP_COMPONENT(HudIconAnchor)

    void Start() override;
    void Update() override;

private:
    void Follow();
};

} // namespace game
