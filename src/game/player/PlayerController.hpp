#pragma once

#include "game/level/LevelHero.hpp"

#include <cstdint>
#include <deque>
#include <string>

namespace engine {
class Animator;
class CircleCollider;
class ParticleSystem;
class Rigidbody;
class SpriteRenderer;
} // namespace engine

namespace game {

class GameController;
class GameDataController;
class ObjectPooler;

// The hero: turns the touch buttons and keys into running and jumping, probes the ground, keeps the
// hero's state and owns his side of damage, death, the stomp bounce and respawn, his shots (from the
// pool on the scene object "BulletPooler", one bullet of ammunition each) and his power-ups.
//
// The touch buttons reach the hero as engine::Input controls (TouchLeft, TouchRight, TouchJump,
// TouchFire), read at the start of every frame step; scene data may instead bind a button straight to
// the handler methods listed in Methods(). Both paths run the same handlers.
class PlayerController : public LevelHero {
public:
    FERNHOP_COMPONENT(PlayerController)

    enum class State { normal = 1, bleed = 2, boot = 3 };

    // References found on the hero's object or in the scene at start.
    engine::Rigidbody* playerRigid = nullptr;
    engine::Animator* playerAnimator = nullptr;
    engine::CircleCollider* playerCollider = nullptr;

    // The run speed and the vertical speed a jump from the ground gives, in units per second; both
    // are fields a scene may set, and a power-up's end returns them here.
    static constexpr float RunSpeed = 5;
    static constexpr float GroundJumpForce = 13;

    float speed = RunSpeed;
    float jumpForce = GroundJumpForce; // rewritten each step for the ground or a cling

    bool isMoveLeft = false;
    bool isMoveRight = false;
    bool isJump = false; // a ground jump waits for the next frame step
    bool isGround = false;
    bool isGround1 = false; // the foot probe alone
    bool isDoubleJump = true;
    bool isCling = false;
    bool isMovingPlatform = true; // the landing dust is armed
    bool isDead = false;
    bool isBleed = false;
    bool isBoot = false;
    bool isActive = false; // the player is giving input
    bool isMagnet = false;
    bool isUnDying = false;
    bool isSpared = false; // set by a beaten boss: Bleed does nothing

    bool autoRun = false;
    int whatIsGround = 0;        // layer mask (bit n for layer n) the probes count as ground
    engine::Vec2 groundCheck;    // the foot probe, in the hero's own space (it turns with him)
    engine::Vec2 groundCheck2;   // the cling probe, likewise
    float groundCheckRadius = 0; // world units, both probes
    engine::ParticleSystem* movingPlatform = nullptr; // the landing dust
    engine::ParticleSystem* bloodParticle = nullptr;  // the hit effect

    GameDataController* gameData = nullptr;
    ObjectPooler* bulletPool = nullptr;
    GameController* gameControl = nullptr;

    engine::GameObject* bootStateAnim = nullptr;
    engine::GameObject* magnetAnim = nullptr;

    State statePlayer = State::boot;

    engine::Rigidbody* Body() const override { return playerRigid; }
    engine::Animator* Animation() const override { return playerAnimator; }

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnTriggerExit(const engine::Contact& contact) override;
    void OnCollisionEnter(const engine::Contact& contact) override;

    bool IsUnDying() const { return isUnDying; }
    bool IsMagnet() const { return isMagnet; }
    bool IsActive() const override { return isActive; }
    bool IsDead() const override { return isDead; }
    void IsDead(bool value) override { isDead = value; }
    bool IsBoot() const { return isBoot; }
    bool IsBleed() const { return isBleed; }

    // Touch-button handlers.
    void MoveLeftDown();
    void MoveLeftUp();
    void MoveRightDown();
    void MoveRightUp();
    void Jump();
    void Fire();

    // Hurts the hero with a knock-back to the right (+1) or the left (-1); costs a heart.
    void Bleed(int direction) override;
    // Once a boss is beaten nothing hurts the hero any more (its last bees included), so the won
    // fight cannot end in game over during its victory sequence.
    void Spare() { isSpared = true; }
    bool IsSpared() const { return isSpared; }
    void Die() override;
    // The bounce after a stomp.
    void KillBoss();
    // Brings the hero back to life where he stands (the level flow controller has moved him).
    void PlayerRespawn() override;

    // Starts the power-up an item's scene-object name selects: "ItemBoot(Clone)" the boot,
    // "ItemMagnet(Clone)" or "ItemMagnet" the magnet, "ItemUnDying" undying; any other name nothing.
    void HasItem(const std::string& item);
    void UnMagnet();

private:
    engine::Task ChangeMovingPlatform();
    engine::Task StopRun();
    engine::Task ChangeColor();
    // The hit's red flashes, then a blink while the hero is still protected, quicker near its end.
    engine::Task ProtectionBlink();
    engine::Task ChangeState(State newState);
    engine::Task StopFireCo();
    engine::Task Undying();

    void StartStopRun();
    void RearmDust();
    void ApplyGroundFriction();
    void ReadTouchButtons();
    void ReadKeysAndPads();
    void ProbeGround();
    void FaceLeft();
    void FaceRight();
    void SetVelocity(engine::Vec2 velocity);
    void Steer(engine::Vec2 velocity);
    engine::Vec2 Velocity() const;
    void SetAnimatorBool(const char* name, bool value);
    std::uint32_t GroundMask() const { return static_cast<std::uint32_t>(whatIsGround); }

    engine::SpriteRenderer* sprite = nullptr;
    int blinkRun = 0; // a newer hit's blink takes over from an older one
    double runStopsAt = 0; // game time the last release's StopRun is due
    // Game times at which the landing dust re-arms, one per frame in the air with its own time: the
    // one ChangeMovingPlatform sequence works through them, so a pause in the air (time standing
    // still) adds nothing.
    std::deque<double> dustRearmDue;
    engine::SequenceId dustRearmSequence = 0;
};

} // namespace game
