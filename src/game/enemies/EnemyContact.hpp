#pragma once

#include <string_view>

namespace engine {
class Collider;
class GameObject;
class Transform;
struct Contact;
} // namespace engine

namespace game {

class GameController;
class PlayerController;

// What an enemy does with the objects that touch it: the hero (tag "Player" while he can be hurt),
// his shots ("Bullet") and the scene objects that kill enemies ("Huc").
class EnemyContact {
public:
    static bool IsTagged(const engine::Contact& contact, std::string_view tag);
    static bool IsHero(const engine::Contact& contact) { return IsTagged(contact, "Player"); }
    static bool IsBullet(const engine::Contact& contact) { return IsTagged(contact, "Bullet"); }
    static bool IsHuc(const engine::Contact& contact) { return IsTagged(contact, "Huc"); }

    // The one hero of the enemy's scene, and its level flow controller; null when the scene has none.
    static PlayerController* FindHero(const engine::GameObject& enemy);
    static GameController* FindGameController(const engine::GameObject& enemy);

    // Hurt the hero: the touching object's rigid body stops, `ownCollider` (when given) becomes a
    // trigger so the hero passes through from then on, then the hero bleeds with a knock-back to the
    // right (+1) or the left (-1).
    static void HurtHero(const engine::Contact& contact, PlayerController& hero, int direction,
                         engine::Collider* ownCollider = nullptr);
    // Sets the velocity of the touching object's rigid body to zero.
    static void StopToucher(const engine::Contact& contact);

    // Deactivating a shot returns it to the hero's pool.
    static void DeactivateBullet(const engine::Contact& contact);
    // The shot impact effect at `where`, through the level flow controller when there is one.
    static void BulletImpact(GameController* gameControl, const engine::Transform& where);
};

} // namespace game
