#pragma once

namespace engine {
class GameObject;
}

namespace game {

// How items and blocks recognise the hero: his tags in the normal and the hurt state, and his layers.
class HeroContact {
public:
    static constexpr int HeroLayer = 9;
    static constexpr int HurtHeroLayer = 10;

    // Tagged "Player" or "Bleed".
    static bool IsHero(const engine::GameObject& other);
    // On layer 9 or 10.
    static bool OnHeroLayer(const engine::GameObject& other);
};

} // namespace game
