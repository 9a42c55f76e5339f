#include "game/bosses/Boss3.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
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
constexpr float WalkSpeed = 3;                        // units per second along its own left
constexpr engine::Vec3 SpecialVelocity{-3.5f, 14, 0}; // units per second in its own frame
constexpr int WalkMin = 7, WalkMax = 11;              // s of walking between attacks: [7, 11)
constexpr int SpecialMin = 7, SpecialMax = 15;        // s of each special attack: [7, 15)
constexpr double WindUp = 0.3;                        // s from walking into the special attack
constexpr double WindDown = 0.01;                     // s from the special attack back to walking
constexpr engine::Vec2 DeathHop{0, 300};              // force added once as it dies
constexpr int RewardPasses = 100;                     // passes after the first
constexpr int CoinsPerPass = 3;                       // 303 coins in all
} // namespace

void Boss3::Fields(engine::FieldVisitor& v) {
    v.Field("timeChageState", timeChageState);
    v.Field("enemy", enemy);
    v.Field("coinBox", coinBox);
    v.Field("coinItem", coinItem);
    v.Field("blood", blood);
}

void Boss3::CheckPlacement(engine::PlacementCheck& check) const {
    if (coinBox == nullptr) {
        check.Problem(Object(), "coinBox", "is not set: the reward's coins fly from it");
    }
    if (coinItem.Empty()) {
        check.Problem(Object(), "coinItem", "names no template for the reward's flying coins");
    }
    if (enemy.Empty()) {
        check.Problem(Object(), "enemy", "names no template for the minion of its special attack");
    }
    if (blood < 1) {
        check.Problem(Object(), "blood", "must be at least 1: the boss would never die of a hit");
    }
    if (GetComponent<engine::BoxCollider>() == nullptr) {
        check.Problem(Object(), "", "has no box collider to be hit and to meet the walls with");
    }
    // Its special attack lifts it 14 units a second: only its own weight brings it back down.
    const auto* weight = GetComponent<engine::Rigidbody>();
    if (weight == nullptr || weight->IsKinematic() || weight->gravityScale <= 0) {
        check.Problem(Object(), "Rigidbody",
                      "must be a dynamic body with gravity, or the special attack carries the boss out of "
                      "the arena for good");
    }
    if (GetScene().FindObjectOfType<PlayerController>(true) == nullptr) {
        check.Problem(Object(), "", "the scene has no hero (PlayerController) for the boss to find");
    }
}

void Boss3::Start() {
    isDie = false;
    SetPhase(true, false, false);
    myCollider = GetComponent<engine::BoxCollider>();
    animator = GetComponent<engine::Animator>();
    sprite = GetComponent<engine::SpriteRenderer>();
    body = GetComponent<engine::Rigidbody>();
    player = EnemyContact::FindHero(Object());
}

void Boss3::SetPhase(bool normal, bool startSpecial, bool special) {
    isNormal = normal;
    isStartSpecial = startSpecial;
    isSpecial = special;
    if (animator != nullptr) {
        animator->SetBool("isNormal", normal);
        animator->SetBool("isStartSpecial", startSpecial);
        animator->SetBool("isInSpecial", special);
    }
}

void Boss3::Update() {
    if (isDie) {
        return;
    }
    if (timeChageState > 0 && isNormal) {
        timeChageState -= static_cast<float>(GetTime().deltaTime);
        return;
    }
    // While it is not walking this runs every frame: each such sequence ends at once, and the walk
    // after an attack lasts the last draw.
    timeChageState = static_cast<float>(Context().random.Range(WalkMin, WalkMax));
    StartSequence(ChangeStateCo());
}

engine::Task Boss3::ChangeStateCo() {
    if (!isNormal) {
        co_return;
    }
    Instantiate(enemy, GetTransform().Position());
    SetPhase(false, true, false);
    co_await engine::WaitSeconds(WindUp);
    SetPhase(false, false, true);
    co_await engine::WaitSeconds(Context().random.Range(SpecialMin, SpecialMax));
    SetPhase(false, true, false);
    co_await engine::WaitSeconds(WindDown);
    SetPhase(true, false, false);
}

void Boss3::FixedUpdate() {
    if (isDie) {
        return;
    }
    // Only its own moves carry it sideways: the hero and its minions do not push it about.
    if (body != nullptr && body->InWorld()) {
        body->SetVelocity({0, body->Velocity().y});
    }
    engine::Transform& tf = GetTransform();
    const auto step = static_cast<float>(GetTime().StepDelta());
    if (isNormal && !isSpecial) {
        EnemyOrientation::MoveAlongOwnLeft(tf, WalkSpeed, step);
    } else if (isSpecial && !isNormal) {
        tf.Translate(tf.Rotation().Rotate(SpecialVelocity) * step);
    }
}

void Boss3::OnTriggerEnter(const engine::Contact& contact) {
    if (BossDamage::TakeShot(
            contact, *this, blood, isDie, [this] { Die(); }, isNormal)) {
        if (isNormal) {
            StartSequence(BossDamage::RedFlash(sprite));
        }
        return;
    }
    HurtHero(contact);
}

void Boss3::OnCollisionEnter(const engine::Contact& contact) {
    if (EnemyContact::IsTagged(contact, "wall")) {
        EnemyOrientation::HalfTurn(GetTransform());
    }
    HurtHero(contact);
}

void Boss3::HurtHero(const engine::Contact& contact) {
    // A dead boss hurts nobody: its collider turns to a trigger as it falls through the hero.
    if (isDie || player == nullptr || !EnemyContact::IsHittableHero(contact)) {
        return;
    }
    EnemyContact::HurtHero(contact, *player, EnemyOrientation::KnockBackDirection(GetTransform()));
}

void Boss3::Die() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlayerKillBoss();
    }
    isDie = true;
    if (animator != nullptr) {
        animator->SetBool("isDie", true);
    }
    if (myCollider != nullptr) {
        myCollider->SetTrigger(true);
    }
    BossDamage::Fall(*this, true, DeathHop);
    if (player != nullptr) {
        player->Object().SetLayer(GameFacts::HeroHurtLayer);
        player->Spare();
    }
    StartSequence(Victory());
}

engine::Task Boss3::Victory() {
    return BossVictory::Run(*this, coinBox, coinItem, {"Boss3", RewardPasses, false, CoinsPerPass});
}

} // namespace game
