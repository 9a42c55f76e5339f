#pragma once

#include "engine/core/Component.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class Animator;
class SpriteRenderer;
} // namespace engine

namespace game {

class PlayerController;

// The second boss. It does not move by code: its animation clips key its motion. Ten of the hero's
// shots kill it, each with a red flash; touching it hurts him while it lives. Its death marks boss 2
// beaten, spares the hero, pays 301 coins in a shower that flies to the HUD and wins the level; the
// fallen boss stays in the scene.
class Boss2 : public engine::Component {
public:
    FERNHOP_COMPONENT(Boss2)

    PlayerController* player = nullptr; // found at start
    engine::GameObject* coinBox = nullptr;
    engine::TemplateRef coinItem;
    int blood = 10; // hits still needed
    bool isDie = false;

    bool IsDie() const { return isDie; }

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnCollisionEnter(const engine::Contact& contact) override;

    void Die();

private:
    void HurtHero(const engine::Contact& contact);
    engine::Task HitFlash();
    engine::Task Victory();

    engine::Animator* animator = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
};

} // namespace game
