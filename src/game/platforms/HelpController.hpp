#pragma once

#include "engine/core/Component.hpp"

namespace game {

// A hint zone: while the hero (tagged "Player") is inside its trigger, `help` is shown. When the
// level starts the board moves, if it must, to the nearest place above the zone where it covers no
// wall, block, platform or item, so nothing hides its words and it does not sit in the path of the
// coins that show the move it teaches.
class HelpController : public engine::Component {
public:
    FERNHOP_COMPONENT(HelpController)

    engine::GameObject* help = nullptr; // the hint board or text; hidden by the scene at first

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnTriggerExit(const engine::Contact& contact) override;

    // After start: how covered the board's place is (0 when it found a clear one).
    int BoardCovered() const { return boardCovered; }

private:
    // How much of a board whose bottom middle stands at `foot` would lie over anything solid or any
    // item: the number of probes laid over it that meet one (0: clear).
    int Covered(engine::Vec2 foot) const;

    int boardCovered = 0;
};

} // namespace game
