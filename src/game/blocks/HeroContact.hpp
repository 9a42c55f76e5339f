#pragma once

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace game {

class GameController;

// How items and blocks recognise the hero: his tags in the normal and the hurt state, and his layers.
class HeroContact {
public:
    // Tagged "Player" or "Bleed".
    static bool IsHero(const engine::GameObject& other);
    // On the hero's layer or his hurt layer.
    static bool OnHeroLayer(const engine::GameObject& other);
    // What every picked-up coin or ammunition pack does before it counts: the pick-up effect at
    // its place, its collider a trigger (it no longer stops anything), its body out of the world, and
    // its sprite over the HUD while it flies to its icon.
    static void TakePickup(engine::GameObject& item, GameController* gameControl, engine::Collider* collider);
};

} // namespace game
