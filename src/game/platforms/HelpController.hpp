#pragma once

#include "engine/core/Component.hpp"

namespace game {

// A hint zone: while the hero (tagged "Player") is inside its trigger, `help` is shown.
class HelpController : public engine::Component {
public:
    FERNHOP_COMPONENT(HelpController)

    engine::GameObject* help = nullptr; // the hint board or text; hidden by the scene at first

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnTriggerExit(const engine::Contact& contact) override;
};

} // namespace game
