#pragma once

#include "engine/core/Component.hpp"

namespace game {

// A heart: touching the hero gives back one heart (never more than three) and the heart goes.
// Released as a trigger, it falls through everything but a "wall", on which it comes to rest.
class HearItemController : public engine::Component {
public:
    FERNHOP_COMPONENT(HearItemController)

    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnCollisionEnter(const engine::Contact& contact) override;

private:
    void Collect();
    bool collected = false;
};

} // namespace game
