#include "game/enemies/FlowerEnemy.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Animator.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

void FlowerEnemy::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    EnemyPlacement::CheckHas<engine::BoxCollider>(check, Object(), "a box collider");
}

std::vector<EnemyReach::Box> FlowerEnemy::Reach() const {
    return {BodyBox(Object())};
}

void FlowerEnemy::Start() {
    myAnimator = GetComponent<engine::Animator>();
    myCollider = GetComponent<engine::BoxCollider>();
    player = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
}

void FlowerEnemy::Update() {
    if (player == nullptr) {
        return;
    }
    engine::Transform& tf = GetTransform();
    if (player->GetTransform().Position().x < tf.Position().x) {
        tf.SetRotation(engine::Quat::Identity());
    } else {
        // A hero exactly level in x also lands here. Identity leaves the quaternion's y at exactly
        // 0 and this half turn makes it about 1, so OnCollisionEnter can read the facing by
        // comparing y with 0.
        tf.SetRotation(engine::Quat::Euler(0, 180, 0));
    }
}

void FlowerEnemy::OnCollisionEnter(const engine::Contact& contact) {
    if (!EnemyContact::IsHittableHero(contact) || player == nullptr) {
        return;
    }
    if (myAnimator != nullptr) {
        myAnimator->SetTrigger("isAttack");
    }
    if (player->IsUnDying()) {
        Die();
        return;
    }
    EnemyContact::StopToucher(contact);
    // Facing left (unrotated) it pushes the hero on its left further left, and the other way round.
    player->Bleed(GetTransform().Rotation().y == 0 ? -1 : 1);
}

void FlowerEnemy::OnTriggerEnter(const engine::Contact& contact) {
    EnemyContact::ShotHit(contact, gameControl, GetTransform(), [this] { Die(); });
}

void FlowerEnemy::Die() {
    isDie = true;
    DeathFall fall;
    fall.collider = myCollider;
    fall.Run(*this, myAnimator);
}

} // namespace game
