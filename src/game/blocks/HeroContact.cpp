#include "game/blocks/HeroContact.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/level/GameController.hpp"
#include "game/rules/GameFacts.hpp"

namespace game {

bool HeroContact::IsHero(const engine::GameObject& other) {
    return other.CompareTag(GameFacts::HeroTag) || other.CompareTag(GameFacts::HurtHeroTag);
}

bool HeroContact::OnHeroLayer(const engine::GameObject& other) {
    return other.Layer() == GameFacts::HeroLayer || other.Layer() == GameFacts::HeroHurtLayer;
}

void HeroContact::TakePickup(engine::GameObject& item, GameController* gameControl,
                             engine::Collider* collider) {
    if (gameControl) {
        gameControl->CoinSelectedParticle(item.GetTransform());
    }
    if (collider) {
        collider->SetTrigger(true);
    }
    if (auto* body = item.GetComponent<engine::Rigidbody>()) {
        body->SetEnabled(false);
    }
    // On its way to its HUD icon the item passes over the HUD's panel; drawn under it, it would vanish
    // before it arrives.
    if (auto* sprite = item.GetComponent<engine::SpriteRenderer>()) {
        sprite->sortingLayer = std::string(engine::SortingLayers::OverScreen);
    }
}

} // namespace game
