#include "game/player/PlayerController.hpp"

#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/services/Services.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/player/BulletController.hpp"
#include "game/player/ObjectPooler.hpp"
#include "game/rules/GameFacts.hpp"

#include <cmath>

namespace game {

namespace {

constexpr float AutoRunSpeed = 6;            // units per second
constexpr float ClingJumpSpeed = 14;         // units per second, from a cling in the air
constexpr float AirJumpLoss = 1;             // units per second less than a ground jump
constexpr double StopRunDelay = 0.1;         // s after a release until the run stops
constexpr float GroundFriction = 0.5f;       // friction coefficient of the hero's feet on the ground
constexpr double DustRearmDelay = 0.1;       // s in the air before a landing raises dust
constexpr double DueTolerance = 1e-7;        // s; the scheduler's slack for summed frame times
constexpr float KnockBackForceX = 350;       // force units, times the hit's direction
constexpr float KnockBackForceY = 50;        // force units
constexpr float DeathForceY = 300;           // force units
constexpr float DeathGravityScale = 3;       // times gravity, while falling out of the level
constexpr float StompBounceForceY = 400;     // force units
constexpr float HitEffectRise = 0.5f;        // units above the hero
constexpr double SteeringLock = 0.4;         // s a hit takes the steering away
constexpr double ProtectionRest = 0.7;       // s of protection after the steering returns
constexpr double BootDuration = 10;          // s
constexpr int BlinkCount = 20;               // red flashes after a hit or death
constexpr double BlinkHalfPeriod = 0.02;     // s per colour
constexpr double ProtectedBlinkHalf = 0.1;   // s faint or clear while protected after the flashes
constexpr double WarningBlinkHalf = 0.05;    // s faint or clear in the protection's last moments
constexpr double ProtectionWarning = 0.3;    // s before the protection ends that the blink quickens
constexpr float ProtectedFaintAlpha = 0.35f; // opacity of the faint half of the blink
constexpr double FireAnimationTime = 0.2;    // s the shot pose is held
constexpr int ShotCost = 1;                  // bullets of ammunition per shot
constexpr float ShotRise = 0.5f;             // units above the hero's position a shot starts
constexpr float BootSpeed = 7;               // units per second
constexpr float BootJumpSpeed = 15;          // units per second, until the next frame step rewrites it
constexpr double MagnetDuration = 10;        // s
constexpr int UndyingRounds = 100;           // green, blue, yellow, white each
constexpr double UndyingStep = 0.02;         // s between colour changes
constexpr engine::Color UndyingGreen{0, 1, 0, 1};
constexpr engine::Color UndyingBlue{0, 0, 1, 1};
constexpr engine::Color UndyingYellow{1, 1, 0, 1};
constexpr int NormalLayer = 9;
constexpr int HurtLayer = 10;

const engine::Quat FacingRight = engine::Quat::Identity();
const engine::Quat FacingLeft = engine::Quat::AngleAxis(180, {0, 1, 0});

void PlayJumpSound() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlayerJump();
    }
}

} // namespace

void PlayerController::Fields(engine::FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("jumpForce", jumpForce);
    v.Field("isGround1", isGround1);
    v.Field("isCling", isCling);
    v.Field("autoRun", autoRun);
    v.Field("whatIsGround", whatIsGround);
    v.Field("groundCheck", groundCheck);
    v.Field("groundCheck2", groundCheck2);
    v.Field("groundCheckRadius", groundCheckRadius);
    v.Field("movingPlatform", movingPlatform);
    v.Field("bloodParticle", bloodParticle);
    v.Field("bootStateAnim", bootStateAnim);
    v.Field("magnetAnim", magnetAnim);
}

void PlayerController::Methods(engine::MethodList& m) {
    m.Add("MoveLeftDown", [this] { MoveLeftDown(); });
    m.Add("MoveLeftUp", [this] { MoveLeftUp(); });
    m.Add("MoveRightDown", [this] { MoveRightDown(); });
    m.Add("MoveRightUp", [this] { MoveRightUp(); });
    m.Add("Jump", [this] { Jump(); });
    m.Add("Fire", [this] { Fire(); });
}

void PlayerController::Start() {
    isDoubleJump = true;
    statePlayer = State::boot;

    playerRigid = GetComponent<engine::Rigidbody>();
    playerAnimator = GetComponent<engine::Animator>();
    playerCollider = GetComponent<engine::CircleCollider>();
    sprite = GetComponent<engine::SpriteRenderer>();
    gameData = GetScene().FindObjectOfType<GameDataController>();
    gameControl = GetScene().FindObjectOfType<GameController>();
    if (engine::GameObject* pooler = GetScene().Find("BulletPooler")) {
        bulletPool = pooler->GetComponent<ObjectPooler>();
    }
    if (!playerRigid || !playerCollider) {
        Context().log.Error("PlayerController on '" + Object().Name() +
                            "': the hero needs a Rigidbody and a CircleCollider");
    }

    isMovingPlatform = true;
    isDead = false;
    isBleed = false;
    isBoot = false;

    if (autoRun) {
        speed = AutoRunSpeed;
        isMoveRight = true;
    }
}

void PlayerController::Update() {
    ReadTouchButtons();
    ProbeGround();

    ReadKeysAndPads();

    if (isJump && !isDead) {
        Steer({Velocity().x, jumpForce});
        isJump = false;
    }
    if (isMoveLeft && !isDead && statePlayer != State::bleed) {
        Steer({-speed, Velocity().y});
    }
    if (isMoveRight && !isDead && statePlayer != State::bleed) {
        Steer({speed, Velocity().y});
    }
    if (isGround) {
        isDoubleJump = true;
    }

    if (!isGround1) {
        RearmDust();
    } else if (isMovingPlatform) {
        isMovingPlatform = false;
        if (movingPlatform) {
            movingPlatform->Object().GetTransform().SetPosition(GetTransform().Position());
            movingPlatform->Play();
        }
    }

    if (isGround1) {
        isCling = false;
        jumpForce = GroundJumpForce;
    } else {
        jumpForce = isCling ? ClingJumpSpeed : GroundJumpForce;
    }

    if (playerAnimator) {
        playerAnimator->SetFloat("speed", std::fabs(Velocity().x));
        playerAnimator->SetBool("isJump", isGround);
        playerAnimator->SetBool("isCling", isCling);
    }
}

void PlayerController::FixedUpdate() {
    ApplyGroundFriction();
}

// The hero's collider is frictionless, so walls never hold a cling and a run keeps its exact speed.
// On the ground, with nothing steering him, his feet slow him as a body with friction would: a bump
// or a knock-back carries him a little, then he stands. A release's own stop is left to StopRun.
void PlayerController::ApplyGroundFriction() {
    if (!playerRigid || playerRigid->IsKinematic() || isDead || !isGround1) {
        return;
    }
    const bool steered = (isMoveLeft || isMoveRight) && statePlayer != State::bleed;
    // Until one step past the stop's due time: the physics step of that frame runs before the stop.
    const engine::Time& time = GetTime();
    if (steered || time.time < runStopsAt + time.fixedDeltaTime) {
        return;
    }
    engine::Vec2 v = playerRigid->Velocity();
    const float gravity =
        std::fabs(GetScene().System<engine::PhysicsWorld>().Gravity().y) * playerRigid->gravityScale;
    const float slowdown = GroundFriction * gravity * static_cast<float>(time.fixedDeltaTime);
    v.x = std::fabs(v.x) <= slowdown ? 0.0f : v.x - std::copysign(slowdown, v.x);
    playerRigid->SetVelocity(v);
}

void PlayerController::StartStopRun() {
    runStopsAt = GetTime().time + StopRunDelay;
    StartSequence(StopRun());
}

// The arrows and a pad's d-pad or stick steer alike; up, a pad's south button and the touch button
// all jump through Jump(), so the hero's rules (a dead hero does not jump) hold for every one.
void PlayerController::ReadKeysAndPads() {
    const engine::Input* input = Context().input;
    if (!input) {
        return;
    }
    using engine::Control;
    const bool leftHeld = input->Held(Control::KeyLeft) || input->Held(Control::PadLeft);
    const bool rightHeld = input->Held(Control::KeyRight) || input->Held(Control::PadRight);
    // While the pause menu holds the game, the same keys and pad move its focus; only releases count,
    // so a direction let go during the pause does not run on after it.
    const bool paused = GetTime().timeScale == 0;
    if (!isDead && !paused) {
        if (leftHeld) {
            isMoveLeft = true;
            isActive = true;
            FaceLeft();
        } else if (rightHeld) {
            isMoveRight = true;
            isActive = true;
            FaceRight();
        }
    }
    if ((input->WentDown(Control::KeyUp) || input->WentDown(Control::PadJump)) && !paused) {
        Jump();
    }
    if ((input->WentDown(Control::KeySpace) || input->WentDown(Control::PadFire) ||
         input->WentDown(Control::PadBack)) &&
        !isDead && !paused) {
        Fire();
    }
    // A direction lets go once neither the key nor the pad holds it.
    if ((input->WentUp(Control::KeyLeft) || input->WentUp(Control::PadLeft)) && !leftHeld) {
        isMoveLeft = false;
        isActive = false;
        StartStopRun();
    }
    if ((input->WentUp(Control::KeyRight) || input->WentUp(Control::PadRight)) && !rightHeld) {
        isMoveRight = false;
        isActive = false;
        StartStopRun();
    }
}

void PlayerController::ReadTouchButtons() {
    const engine::Input* input = Context().input;
    if (!input) {
        return;
    }
    using engine::Control;
    if (input->WentDown(Control::TouchLeft)) {
        MoveLeftDown();
    }
    if (input->WentUp(Control::TouchLeft)) {
        MoveLeftUp();
    }
    if (input->WentDown(Control::TouchRight)) {
        MoveRightDown();
    }
    if (input->WentUp(Control::TouchRight)) {
        MoveRightUp();
    }
    if (input->WentDown(Control::TouchJump)) {
        Jump();
    }
    if (input->WentDown(Control::TouchFire)) {
        Fire();
    }
}

void PlayerController::ProbeGround() {
    auto& world = GetScene().System<engine::PhysicsWorld>();
    const engine::Transform& tf = GetTransform();
    engine::Vec2 foot = tf.TransformPoint({groundCheck.x, groundCheck.y, 0}).XY();
    engine::Vec2 side = tf.TransformPoint({groundCheck2.x, groundCheck2.y, 0}).XY();
    // Only solid colliders are ground: a faded platform or a passable rope bridge is a trigger on the
    // ground layer, and standing "in" one must not give a jump in mid-air.
    isGround1 = world.OverlapCircle(foot, groundCheckRadius, GroundMask(), false) != nullptr;
    isCling = world.OverlapCircle(side, groundCheckRadius, GroundMask(), false) != nullptr;
    isGround = isGround1 || isCling;
}

void PlayerController::OnTriggerEnter(const engine::Contact& contact) {
    engine::GameObject& other = *contact.other;
    if (other.CompareTag("Bridge")) {
        Object().SetParent(&other);
    }
    if (other.CompareTag("Game Over") && gameControl && !gameControl->isGameOver) {
        gameControl->GameOver();
    }
    if (other.CompareTag("ChickenBullet")) {
        Bleed(1);
        Remove(other);
    }
}

void PlayerController::OnTriggerExit(const engine::Contact& contact) {
    // Only the bridge carrying the hero lets him go: leaving one that overlaps the next must not drop
    // him off the one he stands on.
    if (contact.other->CompareTag("Bridge") && Object().Parent() == contact.other) {
        Object().SetParent(nullptr);
    }
}

void PlayerController::OnCollisionEnter(const engine::Contact& contact) {
    if (contact.other->CompareTag("Ramie") && !isUnDying) {
        Die();
    }
}

void PlayerController::MoveLeftDown() {
    isActive = true;
    isMoveLeft = true;
    isMoveRight = false;
    FaceLeft();
}

void PlayerController::MoveLeftUp() {
    isMoveLeft = false;
    isActive = false;
    StartStopRun();
}

void PlayerController::MoveRightDown() {
    isActive = true;
    isMoveLeft = false;
    isMoveRight = true;
    FaceRight();
}

void PlayerController::MoveRightUp() {
    isMoveRight = false;
    isActive = false;
    StartStopRun();
}

// A dead hero ignores the jump button as he ignores the up arrow: a jump requested while he falls
// out of the level would otherwise be kept and fired on the first frame after the respawn.
void PlayerController::Jump() {
    if (isDead) {
        return;
    }
    if (isJump || isDoubleJump) {
        PlayJumpSound();
    }
    isActive = true;
    if (isGround) {
        isJump = true;
    } else if (isDoubleJump) {
        Steer({Velocity().x, jumpForce - AirJumpLoss});
        isDoubleJump = false;
    }
}

void PlayerController::Fire() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlayerFire();
    }
    isActive = true;
    SetAnimatorBool("isFire", true);
    StartSequence(StopFireCo());

    GameDataController* data = gameData ? gameData : GameDataController::Instance(GetScene());
    if (data->Bullet() < ShotCost || !bulletPool) {
        return;
    }
    engine::GameObject* shot = bulletPool->getPoolObject();
    if (!shot) {
        return;
    }
    data->SubBullet(ShotCost);
    shot->GetTransform().SetPosition(GetTransform().Position() + engine::Vec3{0, ShotRise, 0});
    shot->SetActive(true);
    if (auto* bullet = shot->GetComponent<BulletController>()) {
        bullet->checkDirection(GetTransform().Rotation().y);
    }
}

void PlayerController::HasItem(const std::string& item) {
    if (item == "ItemBoot(Clone)") {
        statePlayer = State::boot;
        isBoot = true;
        StartSequence(ChangeState(State::normal));
        speed = BootSpeed;
        jumpForce = BootJumpSpeed;
    }
    if (item == "ItemMagnet(Clone)" || item == "ItemMagnet") {
        if (magnetAnim) {
            magnetAnim->SetActive(true);
        }
        isMagnet = true;
        // Each pick-up schedules its own end; a second magnet does not extend the first.
        Invoke("UnMagnet", MagnetDuration, [this] { UnMagnet(); });
    }
    if (item == "ItemUnDying") {
        Context().log.Debug("Undying");
        isUnDying = true;
        StartSequence(Undying());
    }
}

void PlayerController::UnMagnet() {
    isMagnet = false;
    if (magnetAnim) {
        magnetAnim->SetActive(false);
    }
}

void PlayerController::Bleed(int direction) {
    if (isDead || isSpared) {
        return;
    }
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlayerBleed();
    }
    if (bloodParticle) {
        bloodParticle->Object().GetTransform().SetPosition(GetTransform().Position() +
                                                           engine::Vec3{0, HitEffectRise, 0});
        bloodParticle->Play();
    }
    isBleed = true;
    SetAnimatorBool("isBleed", true);
    StartSequence(ProtectionBlink());
    SetVelocity({0, 0});
    if (playerRigid) {
        playerRigid->AddForce({static_cast<float>(direction) * KnockBackForceX, KnockBackForceY});
    }
    Object().SetTag(std::string(GameFacts::HurtHeroTag));
    statePlayer = State::bleed;
    if (gameControl) {
        gameControl->PlayerBleed();
        if (gameControl->Blood() >= 1) {
            Object().SetLayer(HurtLayer);
        }
    }
    StartSequence(ChangeState(State::normal));
}

void PlayerController::Die() {
    if (engine::Services* services = Context().services) {
        services->Vibrator().Vibrate();
    }
    isDead = true;
    isBleed = true;
    isJump = false;
    SetAnimatorBool("isBleed", true);
    if (playerCollider) {
        playerCollider->SetTrigger(true);
    }
    StartSequence(ChangeColor());
    SetVelocity({0, 0});
    if (playerRigid) {
        playerRigid->AddForce({0, DeathForceY});
        playerRigid->SetGravityScale(DeathGravityScale);
    }
}

void PlayerController::KillBoss() {
    if (isDead) {
        return;
    }
    SetVelocity({0, 0});
    if (playerRigid && !playerRigid->IsKinematic()) {
        playerRigid->AddForce({0, StompBounceForceY});
    }
}

void PlayerController::PlayerRespawn() {
    statePlayer = State::normal;
    SetVelocity({0, 0});
    isDead = false;
    isBleed = false;
    isJump = false; // the game-over path marks him dead without Die()
    if (playerCollider) {
        playerCollider->SetTrigger(false);
    }
    if (playerRigid) {
        playerRigid->SetKinematic(false);
    }
    Object().SetTag(std::string(GameFacts::HeroTag));
    SetAnimatorBool("isBleed", false);
}

// Each frame in the air re-arms the dust a tenth of a second later, as if it started a wait of its own;
// one sequence keeps those times instead, and frames whose time stands still share one.
void PlayerController::RearmDust() {
    const double due = GetTime().time + DustRearmDelay;
    if (dustRearmSequence != 0 && SequenceRunning(dustRearmSequence)) {
        if (dustRearmDue.empty() || dustRearmDue.back() != due) {
            dustRearmDue.push_back(due);
        }
        return;
    }
    dustRearmDue.assign(1, due);
    dustRearmSequence = StartSequence(ChangeMovingPlatform());
}

engine::Task PlayerController::ChangeMovingPlatform() {
    while (!dustRearmDue.empty()) {
        co_await engine::WaitSeconds(dustRearmDue.front() - GetTime().time);
        isMovingPlatform = true;
        // Every time due by now re-arms in this one step, as separate waits would all end in it.
        const double now = GetTime().time;
        while (!dustRearmDue.empty() && dustRearmDue.front() <= now + DueTolerance) {
            dustRearmDue.pop_front();
        }
    }
}

engine::Task PlayerController::StopRun() {
    co_await engine::WaitSeconds(StopRunDelay);
    SetVelocity({0, Velocity().y});
}

engine::Task PlayerController::ChangeColor() {
    for (int i = 0; i < BlinkCount; ++i) {
        co_await engine::WaitSeconds(BlinkHalfPeriod);
        if (sprite) {
            sprite->color = engine::Color::Red();
        }
        co_await engine::WaitSeconds(BlinkHalfPeriod);
        if (sprite) {
            sprite->color = engine::Color::White();
        }
    }
}

// Kept to a grid from the hit, like the undying colours, so the blink ends with the protection at any
// frame rate: red flashes while steering is locked, then faint and clear halves until it ends.
engine::Task PlayerController::ProtectionBlink() {
    const int run = ++blinkRun;
    const double startedAt = GetTime().time;
    struct Phase {
        double half;
        double length;
    };
    const Phase phases[] = {{BlinkHalfPeriod, SteeringLock},
                            {ProtectedBlinkHalf, ProtectionRest - ProtectionWarning},
                            {WarningBlinkHalf, ProtectionWarning}};
    double at = 0;
    bool hitPhase = true;
    for (const Phase& phase : phases) {
        const long halves = std::lround(phase.length / phase.half);
        for (long i = 1; i <= halves; ++i) {
            co_await engine::WaitSeconds(startedAt + at + phase.half * static_cast<double>(i) -
                                         GetTime().time);
            if (run != blinkRun || isDead) {
                co_return;
            }
            if (sprite) {
                engine::Color clear = engine::Color::White();
                engine::Color marked =
                    hitPhase ? engine::Color::Red() : engine::Color{1, 1, 1, ProtectedFaintAlpha};
                sprite->color = i % 2 == 1 ? marked : clear;
            }
        }
        at += phase.length;
        hitPhase = false;
    }
    if (sprite) {
        sprite->color = engine::Color::White();
    }
}

engine::Task PlayerController::ChangeState(State newState) {
    if (statePlayer == State::bleed) {
        co_await engine::WaitSeconds(SteeringLock);
        isBleed = false;
        SetAnimatorBool("isBleed", false);
        statePlayer = newState;
        co_await engine::WaitSeconds(ProtectionRest);
        Object().SetTag(std::string(GameFacts::HeroTag));
        Object().SetLayer(NormalLayer);
    }
    if (statePlayer == State::boot) {
        co_await engine::WaitSeconds(BootDuration);
        statePlayer = newState;
        speed = RunSpeed;
        jumpForce = GroundJumpForce;
        isBoot = false;
    }
}

engine::Task PlayerController::StopFireCo() {
    co_await engine::WaitSeconds(FireAnimationTime);
    SetAnimatorBool("isFire", false);
}

// The colour steps keep to a fixed 0.02 s grid from the pick-up, so the power-up lasts its 8 s
// whatever the frame rate; waiting 0.02 s afresh after each frame would stretch it to whole frames.
engine::Task PlayerController::Undying() {
    const double startedAt = GetTime().time;
    int step = 0;
    auto nextStep = [&] { return engine::WaitSeconds(startedAt + UndyingStep * ++step - GetTime().time); };
    co_await nextStep();
    for (int round = 1; round <= UndyingRounds; ++round) {
        for (const engine::Color& c : {UndyingGreen, UndyingBlue, UndyingYellow}) {
            if (sprite) {
                sprite->color = c;
            }
            co_await nextStep();
        }
        if (sprite) {
            sprite->color = engine::Color::White();
        }
        if (round == UndyingRounds) {
            isUnDying = false;
        } else {
            co_await nextStep();
        }
    }
}

void PlayerController::FaceLeft() {
    GetTransform().SetRotation(FacingLeft);
}

void PlayerController::FaceRight() {
    GetTransform().SetRotation(FacingRight);
}

// A hero frozen by a win (his body made kinematic) is no longer steered: a kinematic body would
// carry the velocity through walls until the scene is left.
void PlayerController::Steer(engine::Vec2 velocity) {
    if (playerRigid && !playerRigid->IsKinematic()) {
        playerRigid->SetVelocity(velocity);
    }
}

void PlayerController::SetVelocity(engine::Vec2 velocity) {
    if (playerRigid) {
        playerRigid->SetVelocity(velocity);
    }
}

engine::Vec2 PlayerController::Velocity() const {
    return playerRigid ? playerRigid->Velocity() : engine::Vec2{};
}

void PlayerController::SetAnimatorBool(const char* name, bool value) {
    if (playerAnimator) {
        playerAnimator->SetBool(name, value);
    }
}

} // namespace game
