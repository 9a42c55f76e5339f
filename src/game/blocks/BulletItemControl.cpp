/*
 * Counts a bullet pack once and then flies it to its HUD icon. Trigger and collision contacts both
 * lead to Collect, which plays the sound, hands the object to HeroContact and sets isCollected.
 * From then on Update moves the pack until it arrives and is removed.
 */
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

namespace {

constexpr float StartSpeed = 1.5f;    // flight speed factor before the flight speeds up
constexpr float SpeedGrowth = 10;     // flight speed factor gained per second of flight
constexpr float ArrivalMargin = 0.4f; // units below and left of the icon that count as arrived

} // namespace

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
    float dt = static_cast<float>(Context().time.deltaTime);
    speed += SpeedGrowth * dt;
    // Read anew each frame, so the flight follows the icon if its world position changes.
    engine::Vec3 icon = HudIcon::WorldPosition(*bulletPos);
    engine::Transform& tf = GetTransform();
    engine::Vec3 at = tf.Position();
    distanceX = icon.x - at.x;
    distanceY = icon.y - at.y;
    // Each step covers a share of the remaining gap: with dt 0.02 the first speed is 1.5 + 0.2 =
    // 1.7, which moves the pack 3.4% of the way.
    tf.SetPosition(at + engine::Vec3{distanceX, distanceY, 0} * (dt * speed));
    at = tf.Position();
    // Only the lower and left limits are tested, so a step that overshoots the icon still counts
    // as arrived.
    if (at.y >= icon.y - ArrivalMargin && at.x >= icon.x - ArrivalMargin) {
        Remove(Object());
        speed = StartSpeed;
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
