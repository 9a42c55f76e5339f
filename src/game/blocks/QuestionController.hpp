#pragma once

#include "engine/core/Component.hpp"

namespace game {

// A question block: breaks only when the hero touches it (his bullets leave it whole), releases one
// item chosen by the block's own object name or by a coin toss, bursts into four fragments and
// narrows the walking range of one linked mushroom.
class QuestionController : public engine::Component {
public:
    FERNHOP_COMPONENT(QuestionController)

    engine::TemplateRef fragment1;
    engine::TemplateRef fragment2;
    engine::TemplateRef fragment3;
    engine::TemplateRef fragment4;
    engine::GameObject* question = nullptr;   // the visible body, removed at the break
    engine::GameObject* musMonster = nullptr; // may be empty
    engine::TemplateRef coinItem;
    engine::TemplateRef bulletItem;
    engine::TemplateRef bootItem;   // a template named "ItemBoot", so its copy is "ItemBoot(Clone)"
    engine::TemplateRef magnetItem; // a template named "ItemMagnet"
    engine::TemplateRef heartItem;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnCollisionEnter(const engine::Contact& contact) override;

    bool IsBroken() const { return isBroken; }
    // The item this block released, until it is removed.
    engine::GameObject* ReleasedItem() const;

private:
    void GenItem();
    void KillMushroom();
    void DestroyAnim();

    engine::GameObject* child1 = nullptr;
    engine::GameObject* child2 = nullptr;
    engine::GameObject* child3 = nullptr;
    engine::GameObject* child4 = nullptr;
    engine::GameObject* listChilds = nullptr;
    std::uint64_t releasedId = 0;
    bool isBroken = false;
};

} // namespace game
