#pragma once

#include "engine/core/Component.hpp"
#include "engine/tasks/Task.hpp"

#include <optional>
#include <vector>

namespace engine {
class Animator;
class SpriteRenderer;
} // namespace engine

namespace game {

class PlayerController;

// The first boss. It enters along a list of points, then shuttles for good between two ends; at each
// end it shows one of the two enemies it carries and drops a real one of that kind once it is at or
// right of x = 0. Ten of the hero's shots kill it; touching it hurts him while it lives. Its death
// marks boss 1 beaten, pays 101 coins in a shower that flies to the HUD, and wins the level.
class Boss1 : public engine::Component {
public:
    FERNHOP_COMPONENT(Boss1)

    int blood = 10;                              // hits still needed
    PlayerController* playerControl = nullptr;   // found at start
    std::vector<engine::GameObject*> listPoint;  // the entrance path
    std::vector<engine::GameObject*> listPoint2; // the shuttle: elements 0 and 1 are its ends
    engine::Vec3 startPoint, endPoint;           // the current leg
    int indexPoint = 0;
    float startTime = 0;   // s of game time when the current leg began
    float duration = 1.5f; // s of each entrance leg; 5 for the shuttle's
    bool isIntro = true;
    bool isNormal = false; // shuttling, with its arrival test on
    bool isDie = false;
    engine::TemplateRef enemy1, enemy2;
    std::vector<engine::GameObject*> listEnemys; // the carried enemies: 1 stands for enemy1, 0 for enemy2
    engine::GameObject* coinBox = nullptr;
    engine::TemplateRef coinItem;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnCollisionEnter(const engine::Contact& contact) override;

    // Turns the shuttle's arrival test back on; called 3 s after each arrival.
    void delay();
    void Die();

    // Checks made while the drop waits for x >= 0 before it gives up.
    static constexpr int DropChecks = 1000;

private:
    void Move();
    void Entrance();
    void Shuttle();
    void Mirror();
    void HurtHero(const engine::Contact& contact);
    engine::Task Drop(int d);
    engine::Task HitFlash();
    engine::Task Victory();
    float Now() const;

    engine::Animator* animator = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
};

} // namespace game
