#pragma once

#include "engine/core/Component.hpp"

namespace game {

class BulletItemControl;

// Bobs a bullet pack up and down between two heights after a still wait, until it is collected.
class BulletTranslate : public engine::Component {
public:
    FERNHOP_COMPONENT(BulletTranslate)

    float timeDelay = 0; // s of stillness before the bobbing starts
    float minY = 0;      // lowest world y of the bob
    float maxY = 0;      // highest world y of the bob

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    bool IsMoving() const { return isMove; }
    int Direction() const { return direction; }

private:
    BulletItemControl* item = nullptr;
    float speed = 0.6f; // units per second
    int direction = -1;
    bool isMove = false;
};

} // namespace game
