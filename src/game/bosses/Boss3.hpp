#pragma once

#include "engine/core/Component.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class Animator;
class BoxCollider;
class Rigidbody;
class SpriteRenderer;
} // namespace engine

namespace game {

class PlayerController;

// The third boss. It walks between the arena's walls and, after 5 s and then every 7 to 10 s of
// walking, releases a minion and goes into a special attack of 7 to 14 s: it heaves itself up and
// to its left on every physics step, which its gravity turns into hops, and shots cannot hurt it.
// Ten hits taken while it walks kill it; its death marks boss 3 beaten, spares the hero, pays 303
// coins in a shower that flies to the HUD and wins the level; the fallen boss stays in the scene.
class Boss3 : public engine::Component {
public:
    FERNHOP_COMPONENT(Boss3)

    engine::BoxCollider* myCollider = nullptr; // found at start
    bool isNormal = true;                      // walking: it moves and can be hurt
    bool isStartSpecial = false;               // the short steps into and out of the special attack
    bool isSpecial = false;                    // the special attack is under way
    bool isDie = false;
    PlayerController* player = nullptr; // found at start
    float timeChageState = 5;           // s of walking left before the next special attack
    engine::TemplateRef enemy;          // the minion released as each special attack starts
    engine::GameObject* coinBox = nullptr;
    engine::TemplateRef coinItem;
    int blood = 10; // hits still needed

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnCollisionEnter(const engine::Contact& contact) override;

    // The special attack: wind-up, the attack itself, wind-down, then walking again.
    engine::Task ChangeStateCo();
    void Die();

private:
    void SetPhase(bool normal, bool startSpecial, bool special);
    void HurtHero(const engine::Contact& contact);
    engine::Task Victory();

    engine::Animator* animator = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    engine::Rigidbody* body = nullptr;
};

} // namespace game
