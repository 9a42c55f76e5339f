#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>

namespace game {

// The zone that springs an ambush: the hero (tagged "Player") entering its trigger wakes its
// ambusher by making its object active.
class ActiveAmazingMonster : public engine::Component {
public:
    FERNHOP_COMPONENT(ActiveAmazingMonster)

    engine::GameObject* amazingMonster = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

private:
    void Remember();

    // The ambusher removes itself once it has run out of the level; it is looked up by id after that
    // rather than followed.
    std::uint64_t monsterId = 0;
};

} // namespace game
