#pragma once

#include "engine/core/Component.hpp"
#include "game/rules/EnemyReach.hpp"
#include "game/rules/RopeLine.hpp"

namespace engine {
class Animator;
class BoxCollider;
class LineRenderer;
} // namespace engine

namespace game {

class GameController;
class PlayerController;

// The spider: hangs on a thread from an anchor and goes up and down between two heights, resting
// about a second at each end. It is stomped only through a single ray above its centre, hurts the
// hero who touches it (always pushing him right) and dies from his shots or his undying touch.
class SpiderMonsterController : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(SpiderMonsterController)

    float minY = 0; // world heights of its travel
    float maxY = 0;
    int playerLayer = 0;                      // layer mask of the hero, for the stomp ray
    engine::Color mat{0.85f, 0.85f, 0.9f, 1}; // the thread's colour
    engine::GameObject* posLine = nullptr;    // the anchor the thread hangs from

    bool isDie = false;
    bool isMove = true;
    bool isRaycast = false;
    int directionY = 1;

    PlayerController* player = nullptr;
    engine::Animator* myAnimator = nullptr;
    engine::BoxCollider* myCollider = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    std::vector<Box> Reach() const override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Contact& contact) override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    engine::LineRenderer* createLine();
    engine::LineRenderer* LineRenderer() const { return thread.Line(Object()); }
    void TimeDelay();
    void Die();

private:
    RopeLine thread;
    GameController* gameControl = nullptr;
};

} // namespace game
