#pragma once

#include "engine/core/Component.hpp"

namespace game {

class PlayerController;

// The spring pad: squashes on three successive frames under the hero (tagged "Player") who lands on
// it, snaps back on the third and throws him up with a force of 800; once per landing. A hero who
// steps off before the throw leaves it squashed until "NormalScale" restores it half a second later.
// The pad's collider keeps its size while the picture squashes (followScale off in its template),
// so the contact lasts the three frames.
class SpringController : public engine::Component {
public:
    FERNHOP_COMPONENT(SpringController)

    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Methods(engine::MethodList& m) override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Contact& contact) override;
    void OnCollisionExit(const engine::Contact& contact) override;

    void NormalScale();

    bool IsSpring() const { return isSpring; }

private:
    bool isSpring = false;
    PlayerController* player = nullptr;
};

} // namespace game
