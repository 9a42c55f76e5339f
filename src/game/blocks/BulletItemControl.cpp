#include "game/blocks/BulletItemControl.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/blocks/HeroContact.hpp"
#include "game/blocks/HudIcon.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"

namespace game {

void BulletItemControl::Start() {
    FindReferences();
}

void BulletItemControl::FindReferences() {
    if (found) {
        return;
    }
    // Set before the lookups, so a reference that comes back null is not searched for again.
    found = true;
    gameData = GameDataController::Instance(GetScene());
    gameControl = GameController::Instance(GetScene());
    bulletPos = GetScene().Find("Bullet icon", true);
    myCollider = GetComponent<engine::BoxCollider>();
}

void BulletItemControl::Update() {
    FlyToIcon();
}

void BulletItemControl::FlyToIcon() {
    if (!isCollected || !bulletPos || Object().Removed()) {
        return;
    }
    const float dt = static_cast<float>(Context().time.deltaTime);
    if (HudIcon::FlyStep(GetTransform(), *bulletPos, dt, speed, distanceX, distanceY)) {
        Remove(Object());
    }
}

void BulletItemControl::Collect() {
    // The collider's switch to a trigger begins a fresh contact with the hero; count the pack once.
    if (isCollected) {
        return;
    }
    FindReferences();
    if (auto* audio = AudioController::Instance()) {
        audio->BulletCollected();
    }
    HeroContact::TakePickup(Object(), gameControl, myCollider);
    isCollected = true;
    if (gameData) {
        gameData->AddBullet(1);
    }
}

void BulletItemControl::OnTriggerEnter(const engine::Contact& contact) {
    if (!contact.other) {
        return;
    }
    FindReferences();
    if (HeroContact::IsHero(*contact.other)) {
        Collect();
    }
    if (!HeroContact::OnHeroLayer(*contact.other) && myCollider) {
        myCollider->SetTrigger(false);
    }
}

void BulletItemControl::OnCollisionEnter(const engine::Contact& contact) {
    if (contact.other && HeroContact::IsHero(*contact.other)) {
        Collect();
    }
}

} // namespace game
