#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class BoxCollider;
}

namespace game {

// The rope bridge: its rope is passable (a trigger) until the hero or an item enters the zone
// around it (this object's trigger); then it turns solid. It turns passable again when the hero
// leaves, unless an item has come to rest on it: from then on it stays solid.
class RopeController : public engine::Component {
public:
    FERNHOP_COMPONENT(RopeController)

    engine::GameObject* rope = nullptr; // the rope, with the box collider that is switched

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnTriggerExit(const engine::Contact& contact) override;

    bool IsItemOn() const { return isItemOn; }
    engine::BoxCollider* RopeCollider() const { return ropeCollider; }

private:
    void SetPassable(bool passable);

    engine::BoxCollider* ropeCollider = nullptr;
    bool isItemOn = false;
};

} // namespace game
