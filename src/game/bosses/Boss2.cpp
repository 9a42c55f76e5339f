#include "game/bosses/Boss2.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/bosses/BossDamage.hpp"
#include "game/bosses/BossVictory.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyOrientation.hpp"
#include "game/level/AudioController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"

namespace game {

namespace {
constexpr int RewardPasses = 300; // passes after the first: 301 coins in all
} // namespace

void Boss2::Fields(engine::FieldVisitor& v) {
    v.Field("coinBox", coinBox);
    v.Field("coinItem", coinItem);
    v.Field("blood", blood);
}

void Boss2::CheckPlacement(engine::PlacementCheck& check) const {
    if (coinBox == nullptr) {
        check.Problem(Object(), "coinBox", "is not set: the reward's coins fly from it");
    }
    if (coinItem.Empty()) {
        check.Problem(Object(), "coinItem", "names no template for the reward's flying coins");
    }
    if (blood < 1) {
        check.Problem(Object(), "blood", "must be at least 1: the boss would never die of a hit");
    }
    if (Object().GetScene().FindObjectOfType<PlayerController>(true) == nullptr) {
        check.Problem(Object(), "", "the scene has no hero (PlayerController) for the boss to find");
    }
}

void Boss2::Start() {
    player = EnemyContact::FindHero(Object());
    animator = GetComponent<engine::Animator>();
    sprite = GetComponent<engine::SpriteRenderer>();
}

void Boss2::OnTriggerEnter(const engine::Contact& contact) {
    if (BossDamage::TakeShot(contact, *this, blood, isDie, [this] { Die(); })) {
        StartSequence(HitFlash());
    }
    HurtHero(contact);
}

void Boss2::OnCollisionEnter(const engine::Contact& contact) {
    HurtHero(contact);
}

void Boss2::HurtHero(const engine::Contact& contact) {
    // A dead boss hurts nobody: the hero must not lose his last heart during the victory.
    if (isDie || player == nullptr || !EnemyContact::IsHittableHero(contact)) {
        return;
    }
    EnemyContact::HurtHero(contact, *player, EnemyOrientation::KnockBackDirection(GetTransform()));
}

engine::Task Boss2::HitFlash() {
    return BossDamage::RedFlash(sprite);
}

void Boss2::Die() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlayerKillBoss();
    }
    isDie = true;
    if (animator != nullptr) {
        animator->SetBool("isDie", true);
        animator->SetBool("isAttack", false);
    }
    // Alive it is carried by its clips; dead it falls.
    BossDamage::Fall(*this, true);
    if (player != nullptr) {
        player->Object().SetLayer(GameFacts::HeroHurtLayer);
        player->Spare();
    }
    StartSequence(Victory());
}

engine::Task Boss2::Victory() {
    return BossVictory::Run(*this, coinBox, coinItem, {"Boss2", RewardPasses, false});
}

} // namespace game
