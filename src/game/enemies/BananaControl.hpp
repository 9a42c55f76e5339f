#pragma once

#include "engine/core/Component.hpp"

namespace game {

class PlayerController;

// The monkey's banana: spins as it flies and falls, hurts the hero it hits (pushing him right) and
// is gone at once; on a wall-tagged object it stops spinning, turns harmless and is gone 0.1 s later.
class BananaControl : public engine::Component {
public:
    FERNHOP_COMPONENT(BananaControl)

    bool isActive = true;               // still dangerous
    PlayerController* player = nullptr; // found at start

    void Start() override;
    void OnCollisionEnter(const engine::Contact& contact) override;
};

} // namespace game
