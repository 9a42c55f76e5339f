#pragma once

#include "engine/core/Component.hpp"

namespace game {

// The chicken's shot: flies straight on along its own left, the way the chicken faced, through
// walls, and is gone 5 s after it was laid. The hero's own contact handling hurts him and removes it.
class ChickenBulletController : public engine::Component {
public:
    FERNHOP_COMPONENT(ChickenBulletController)

    void Start() override;
    void Update() override;
};

} // namespace game
