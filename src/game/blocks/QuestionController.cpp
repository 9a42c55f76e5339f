#include "game/blocks/QuestionController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/blocks/BlockBreak.hpp"
#include "game/level/AudioController.hpp"
#include "game/rules/GameFacts.hpp"

namespace game {

namespace {

// Pushes of the four fragments, force units for one physics step.
constexpr BlockBreak::Pushes QuestionPushes = {engine::Vec2{-100, 300}, engine::Vec2{100, 300},
                                               engine::Vec2{-100, 150}, engine::Vec2{100, 150}};
constexpr engine::Vec2 ItemPush{0, 100}; // force units for one physics step: the released item pops up
constexpr float ItemGravityScale = 2;

} // namespace

void QuestionController::Fields(engine::FieldVisitor& v) {
    v.Field("fragment1", fragment1);
    v.Field("fragment2", fragment2);
    v.Field("fragment3", fragment3);
    v.Field("fragment4", fragment4);
    v.Field("question", question);
    v.Field("musMonster", musMonster);
    v.Field("coinItem", coinItem);
    v.Field("bulletItem", bulletItem);
    v.Field("bootItem", bootItem);
    v.Field("magnetItem", magnetItem);
    v.Field("heartItem", heartItem);
}

void QuestionController::Start() {
    auto pieces = BlockBreak::SetUpFragments(*this, fragment1, fragment2, fragment3, fragment4, listChilds);
    child1 = pieces[0];
    child2 = pieces[1];
    child3 = pieces[2];
    child4 = pieces[3];
}

// 0 stands for nothing released yet. The id is looked up afresh on each call, where a kept pointer
// could outlive the item.
engine::GameObject* QuestionController::ReleasedItem() const {
    return releasedId ? GetScene().FindById(releasedId) : nullptr;
}

void QuestionController::OnCollisionEnter(const engine::Contact& contact) {
    if (!contact.other || !contact.other->CompareTag(GameFacts::HeroTag) || isBroken) {
        return;
    }
    isBroken = true;
    if (auto* audio = AudioController::Instance()) {
        audio->QuestionBreak();
    }
    GenItem();
    KillMushroom();
    BlockBreak::LiftAsTrigger(*this);
    DestroyAnim();
}

void QuestionController::GenItem() {
    // Drawn even when the name decides the item; moving the draw into the last branch would shift
    // the numbers that later draws get.
    int r = Context().random.Range(0, 2);
    const std::string& name = Object().Name();
    const engine::TemplateRef* item = nullptr;
    if (name == "DestroyQuestion_Boot") {
        item = &bootItem;
    } else if (name == "DestroyQuestion_Magnet") {
        item = &magnetItem;
    } else if (name == "DestroyQuestion_Heart") {
        item = &heartItem;
    } else {
        item = r == 1 ? &coinItem : &bulletItem;
    }
    engine::GameObject* copy = Instantiate(*item, GetTransform().Position());
    if (!copy) {
        return;
    }
    releasedId = copy->Id();
    auto* body = copy->GetComponent<engine::Rigidbody>();
    if (!body) {
        body = copy->AddComponent<engine::Rigidbody>();
    }
    if (auto* box = copy->GetComponent<engine::BoxCollider>()) {
        // Lets the item pass through things until its own controller turns it solid, as a heart
        // does on a "wall".
        box->SetTrigger(true);
    }
    body->AddForce(ItemPush);
    body->SetGravityScale(ItemGravityScale);
}

void QuestionController::KillMushroom() {
    BlockBreak::KillMushroom(GetTransform().Position().x, musMonster);
}

void QuestionController::DestroyAnim() {
    BlockBreak::Burst(*this, {child1, child2, child3, child4}, QuestionPushes, question);
}

} // namespace game
