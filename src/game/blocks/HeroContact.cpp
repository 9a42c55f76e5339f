#include "game/blocks/HeroContact.hpp"

#include "engine/core/GameObject.hpp"

namespace game {

bool HeroContact::IsHero(const engine::GameObject& other) {
    return other.CompareTag("Player") || other.CompareTag("Bleed");
}

bool HeroContact::OnHeroLayer(const engine::GameObject& other) {
    return other.Layer() == HeroLayer || other.Layer() == HurtHeroLayer;
}

} // namespace game
