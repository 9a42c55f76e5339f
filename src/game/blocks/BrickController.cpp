#include "game/blocks/BrickController.hpp"

#include "engine/core/GameObject.hpp"
#include "game/blocks/BlockBreak.hpp"
#include "game/level/AudioController.hpp"
#include "game/rules/GameFacts.hpp"

namespace game {

namespace {

// Pushes of the four fragments, force units for one physics step.
constexpr BlockBreak::Pushes BrickPushes = {engine::Vec2{-100, 400}, engine::Vec2{100, 400},
                                            engine::Vec2{-100, 150}, engine::Vec2{100, 150}};

} // namespace

void BrickController::Fields(engine::FieldVisitor& v) {
    v.Field("fragment1", fragment1);
    v.Field("fragment2", fragment2);
    v.Field("fragment3", fragment3);
    v.Field("fragment4", fragment4);
    v.Field("brick", brick);
    v.Field("musMonster", musMonster);
}

void BrickController::Start() {
    auto pieces = BlockBreak::SetUpFragments(*this, fragment1, fragment2, fragment3, fragment4, listChilds);
    child1 = pieces[0];
    child2 = pieces[1];
    child3 = pieces[2];
    child4 = pieces[3];
}

void BrickController::OnCollisionEnter(const engine::Contact& contact) {
    if (contact.other && contact.other->CompareTag(GameFacts::HeroTag)) {
        DestroyBrick();
    }
}

void BrickController::OnTriggerEnter(const engine::Contact& contact) {
    if (contact.other && contact.other->CompareTag(GameFacts::ShotTag) && !isBroken) {
        // The shot ends here and goes back to its pool.
        contact.other->SetActive(false);
        DestroyBrick();
    }
}

void BrickController::KillMushroom() {
    BlockBreak::KillMushroom(GetTransform().Position().x, musMonster);
}

void BrickController::DestroyBrick() {
    // The lifted trigger lingers for a moment; a second shot or touch must not break it again.
    if (isBroken) {
        return;
    }
    isBroken = true;
    if (auto* audio = AudioController::Instance()) {
        audio->BrickBreak();
    }
    KillMushroom();
    BlockBreak::LiftAsTrigger(*this);
    BlockBreak::Burst(*this, {child1, child2, child3, child4}, BrickPushes, brick);
}

} // namespace game
