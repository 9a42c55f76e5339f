#include "game/blocks/CoinItemController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/blocks/HeroContact.hpp"
#include "game/blocks/HudIcon.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"

#include <cmath>

namespace game {

namespace {
constexpr float MagnetReach = 5;  // units from the hero in x and in y
constexpr float MagnetFactor = 6; // pull per second, times the speed factor
} // namespace

void CoinItemController::Start() {
    FindReferences();
}

void CoinItemController::FindReferences() {
    if (found) {
        return;
    }
    // Marks the search as done even if something was not found; the users of these pointers test
    // them for null.
    found = true;
    gameData = GameDataController::Instance(GetScene());
    gameControl = GameController::Instance(GetScene());
    player = GetScene().FindObjectOfType<PlayerController>(true);
    coinPos = GetScene().Find("Coin icon", true);
    myCollider = GetComponent<engine::BoxCollider>();
}

void CoinItemController::Update() {
    FlyToIcon();
    MagnetPull();
}

void CoinItemController::FlyToIcon() {
    if (!isCollected || !coinPos || Object().Removed()) {
        return;
    }
    const float dt = static_cast<float>(Context().time.deltaTime);
    if (HudIcon::FlyStep(GetTransform(), *coinPos, dt, speed, distanceX, distanceY)) {
        Remove(Object());
    }
}

void CoinItemController::MagnetPull() {
    if (!player || !player->IsMagnet() || !isMove) {
        return;
    }
    engine::Transform& tf = GetTransform();
    engine::Vec3 at = tf.Position();
    engine::Vec3 hero = player->GetTransform().Position();
    float dx = hero.x - at.x;
    float dy = hero.y - at.y;
    // The reach is a square, not a circle: a coin 5 units off in both x and y, about 7.1 units
    // away, is still pulled.
    if (std::fabs(dx) <= MagnetReach && std::fabs(dy) <= MagnetReach) {
        float dt = static_cast<float>(Context().time.deltaTime);
        // At a speed factor of 1.5 the pull is 9 per second, so a frame of 0.02 s closes 18% of
        // the gap.
        tf.SetPosition(at + engine::Vec3{dx, dy, 0} * (dt * speed * MagnetFactor));
    }
}

void CoinItemController::Collect() {
    // The collider's switch to a trigger begins a fresh contact with the hero; count the coin once.
    if (isCollected) {
        return;
    }
    FindReferences();
    // Ends the magnet pull, which would otherwise drag the coin back to the hero during its
    // flight.
    isMove = false;
    if (auto* audio = AudioController::Instance()) {
        audio->CoinCollected();
    }
    HeroContact::TakePickup(Object(), gameControl, myCollider);
    isCollected = true;
    if (gameData) {
        gameData->AddCoin(1);
    }
}

void CoinItemController::OnTriggerEnter(const engine::Contact& contact) {
    if (!contact.other) {
        return;
    }
    FindReferences();
    if (HeroContact::IsHero(*contact.other)) {
        Collect();
    }
    if (!HeroContact::OnHeroLayer(*contact.other) && !contact.other->CompareTag(GameFacts::HeroTag) &&
        myCollider) {
        myCollider->SetTrigger(false);
    }
}

// Needed once the coin has turned solid, when touching it is a collision and no longer a trigger
// contact.
void CoinItemController::OnCollisionEnter(const engine::Contact& contact) {
    if (contact.other && HeroContact::IsHero(*contact.other)) {
        Collect();
    }
}

} // namespace game
