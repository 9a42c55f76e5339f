#pragma once

#include "engine/core/Component.hpp"

namespace game {

// A brick: breaks when the hero runs or jumps into it, or when one of his bullets hits it. It bursts
// into four fragments that wait at its place from the start of the level, and narrows the walking
// range of one linked mushroom so that it turns back before the gap.
class BrickController : public engine::Component {
public:
    FERNHOP_COMPONENT(BrickController)

    // Fragment templates, each carrying a rigid body that stays still until the break.
    engine::TemplateRef fragment1;
    engine::TemplateRef fragment2;
    engine::TemplateRef fragment3;
    engine::TemplateRef fragment4;
    engine::GameObject* brick = nullptr;      // the visible body, removed at the break
    engine::GameObject* musMonster = nullptr; // a mushroom walking on or beside this brick; may be empty

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnCollisionEnter(const engine::Contact& contact) override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    bool IsBroken() const { return isBroken; }

private:
    void KillMushroom();
    void DestroyBrick();

    engine::GameObject* child1 = nullptr;
    engine::GameObject* child2 = nullptr;
    engine::GameObject* child3 = nullptr;
    engine::GameObject* child4 = nullptr;
    engine::GameObject* listChilds = nullptr;
    bool isBroken = false;
};

} // namespace game
