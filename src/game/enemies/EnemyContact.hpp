#pragma once

#include "game/rules/GameFacts.hpp"

#include <string_view>

namespace engine {
class Collider;
class Rigidbody;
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
    // Only the hero who can be hurt: while hurt ("Bleed") he passes enemies by, though he still takes
    // pickups (HeroContact::IsHero counts him then).
    static bool IsHittableHero(const engine::Contact& contact) {
        return IsTagged(contact, GameFacts::HeroTag);
    }
    static bool IsBullet(const engine::Contact& contact) { return IsTagged(contact, GameFacts::ShotTag); }
    static bool IsHuc(const engine::Contact& contact) { return IsTagged(contact, GameFacts::KillerTag); }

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
    // For an enemy that moves by having its position set, on every physics step: its body only
    // reports contacts, so whatever bumps it (the hero, a wall) must not carry it off.
    static void HoldStill(engine::Rigidbody* body);

    // Deactivating a shot returns it to the hero's pool.
    static void DeactivateBullet(const engine::Contact& contact);
    // The shot impact effect at `where`, through the level flow controller when there is one.
    static void BulletImpact(GameController* gameControl, const engine::Transform& where);

    // A shot that hits the enemy goes back to the pool, the enemy dies, the impact shows where it
    // stood. True when the contact was a shot.
    template <class DieAction>
    static bool ShotHit(const engine::Contact& contact, GameController* gameControl,
                        const engine::Transform& where, DieAction&& die) {
        if (!IsBullet(contact)) {
            return false;
        }
        DeactivateBullet(contact);
        die();
        BulletImpact(gameControl, where);
        return true;
    }

    // The usual touch of the hero: nothing without a hero, the undying hero kills the enemy, any
    // other hero is hurt (see HurtHero).
    template <class DieAction>
    static void TouchHero(const engine::Contact& contact, PlayerController* hero, int direction,
                          DieAction&& die, engine::Collider* ownCollider = nullptr) {
        if (hero == nullptr) {
            return;
        }
        if (IsUnDying(*hero)) {
            die();
            return;
        }
        HurtHero(contact, *hero, direction, ownCollider);
    }

    // The walking enemies' solid contact: the hero gets `touchHero`, a "Huc" kills.
    template <class DieAction, class TouchAction>
    static void CollisionEnter(const engine::Contact& contact, DieAction&& die, TouchAction&& touchHero) {
        if (IsHittableHero(contact)) {
            touchHero(contact);
        }
        if (IsHuc(contact)) {
            die();
        }
    }

    // The walking enemies' trigger contact: shots and "Huc" kill, then the hero gets `touchHero`
    // unless the enemy is dead by now (`isDead` is read after the kills).
    template <class DieAction, class TouchAction>
    static void TriggerEnter(const engine::Contact& contact, GameController* gameControl,
                             const engine::Transform& where, const bool& isDead, DieAction&& die,
                             TouchAction&& touchHero) {
        ShotHit(contact, gameControl, where, die);
        if (IsHuc(contact)) {
            die();
        }
        if (IsHittableHero(contact) && !isDead) {
            touchHero(contact);
        }
    }

    // The trigger contact of an enemy that never throws the hero back: the undying hero kills it,
    // any other hero bleeds with a knock-back to the right; a shot goes back to the pool, its impact
    // shows where the enemy stood, then the enemy dies.
    template <class DieAction>
    static void TriggerTouch(const engine::Contact& contact, PlayerController* hero,
                             GameController* gameControl, const engine::Transform& where, DieAction&& die) {
        if (IsHittableHero(contact) && hero != nullptr) {
            if (IsUnDying(*hero)) {
                die();
            } else {
                Bleed(*hero, 1);
            }
        }
        if (IsBullet(contact)) {
            DeactivateBullet(contact);
            BulletImpact(gameControl, where);
            die();
        }
    }

private:
    static bool IsUnDying(const PlayerController& hero);
    static void Bleed(PlayerController& hero, int direction);
};

} // namespace game
