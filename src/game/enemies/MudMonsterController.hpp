#pragma once

#include "engine/core/Component.hpp"
#include "game/rules/EnemyReach.hpp"

namespace engine {
class Animator;
class BoxCollider;
class Rigidbody;
} // namespace engine

namespace game {

class GameController;
class PlayerController;

// The mud enemy. As a walker (isNormal) it walks along its own left between two x bounds of its
// local position; as a crawler it crawls clockwise around the edges of the rectangle of its local
// position, a quarter turn at each corner. It only feels trigger contacts: it hurts the hero who
// touches it, even while dying, and dies from his shots or his undying touch. It cannot be stomped.
class MudMonsterController : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(MudMonsterController)

    float minX = 0; // bounds of the local position (relative to the parent; world without one)
    float maxX = 0;
    float minY = 0; // crawler only
    float maxY = 0;
    bool isNormal = true; // walker; false: crawler
    float speed = 0;      // walker's units per second; 0 means the default pace

    // Found at start.
    PlayerController* player = nullptr;
    engine::Animator* myAnimator = nullptr;

    bool isDie = false;

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    // A walker's strip between its bounds; a crawler's rectangle grown by its body, which turns
    // with it on every edge.
    std::vector<Box> Reach() const override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    // The death fall; every run counts a kill.
    void Die();

    // Where a crawler may start: on the rectangle's edge, up to a rounding error away.
    static bool OnRectangleEdge(engine::Vec2 p, float minX, float maxX, float minY, float maxY);

private:
    void Walk(float dt);
    void Crawl(float dt);

    engine::Rigidbody* body = nullptr;
    GameController* gameControl = nullptr;
};

} // namespace game
