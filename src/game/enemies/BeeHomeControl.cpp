#include "game/enemies/BeeHomeControl.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/player/PlayerController.hpp"

#include <cmath>

namespace game {

namespace {
constexpr float ReleaseDistance = 4; // units of horizontal distance to the hero
constexpr double ReleaseRest = 4;    // s between two bees
constexpr double FlashStep = 0.02;   // s of each half of a red flash
constexpr int Flashes = 5;           // red flashes before the first bee of a burst
constexpr double SecondBeeDelay = 1; // s from the first bee of a burst to the second
constexpr float ReachHeight = 1000;  // units above and below: nearness ignores height
} // namespace

void BeeHomeControl::Fields(engine::FieldVisitor& v) {
    v.Field("isDie", isDie);
    v.Field("beeMonster", beeMonster);
    v.Field("isInBoss", isInBoss);
}

// Makes BeeBorn callable by name through the method list.
void BeeHomeControl::Methods(engine::MethodList& m) {
    m.Add("BeeBorn", [this] { BeeBorn(); });
}

void BeeHomeControl::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    EnemyPlacement::CheckHas<engine::BoxCollider>(check, Object(), "a box collider");
    if (beeMonster.Empty()) {
        check.Problem(Object(), "beeMonster", "names no template, so the hive releases nothing");
    }
}

std::vector<EnemyReach::Box> BeeHomeControl::Reach() const {
    if (isInBoss) {
        return {}; // the boss places it; where it stands in the scene says nothing
    }
    const float x = GetTransform().Position().x;
    const Box body = BodyBox(Object());
    // Measured from the hive's origin, not its body's edges, to match the test in Update: a hive
    // at x 10 covers 6 to 14.
    return {Box{{x - ReleaseDistance, body.min.y - ReachHeight},
                {x + ReleaseDistance, body.max.y + ReachHeight}}};
}

void BeeHomeControl::Start() {
    player = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
    // Within this class only BeeBornCo sets isGen again, and Update starts that only while isGen
    // is true, so nearness stays switched off.
    if (isInBoss) {
        isGen = false;
    }
}

void BeeHomeControl::Update() {
    if (player == nullptr) {
        return;
    }
    distance = std::fabs(GetTransform().Position().x - player->GetTransform().Position().x);
    if (!isDie && distance <= ReleaseDistance && isGen) {
        StartSequence(BeeBornCo());
        // Without this, every frame with the hero in range would start another release. The 4 s
        // wait runs on if he leaves, so coming back early brings no extra bee.
        isGen = false;
    }
}

engine::Task BeeHomeControl::BeeBornCo() {
    BeeBorn();
    co_await engine::WaitSeconds(ReleaseRest);
    isGen = true;
}

void BeeHomeControl::BeeBorn() {
    Instantiate(beeMonster, GetTransform().Position(), engine::Quat::Identity());
}

// Ten waits of 0.02 s pass before the first bee: one at the start, five in red and four between
// flashes. That makes about 0.2 s, and the hive hides about 1.2 s after landing.
engine::Task BeeHomeControl::ChangeColor() {
    int i = 0;
    co_await engine::WaitSeconds(FlashStep);
    for (;;) {
        Tint({1, 0, 0, 1});
        co_await engine::WaitSeconds(FlashStep);
        Tint({1, 1, 1, 1});
        ++i;
        // Leaves before the pause, so the first bee appears as the last flash ends, with the tint
        // already back to white.
        if (i >= Flashes) {
            break;
        }
        co_await engine::WaitSeconds(FlashStep);
    }
    BeeBorn();
    co_await engine::WaitSeconds(SecondBeeDelay);
    BeeBorn();
    Object().SetActive(false);
}

void BeeHomeControl::Tint(engine::Color colour) {
    // A hive without a sprite just skips the colour; the burst keeps its timing and its bees.
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) {
        sprite->color = colour;
    }
}

void BeeHomeControl::OnTriggerEnter(const engine::Contact& contact) {
    if (EnemyContact::IsBullet(contact) && !isInBoss) {
        isDie = true;
        EnemyContact::DeactivateBullet(contact);
        Die();
        EnemyContact::BulletImpact(gameControl, GetTransform());
    }
    if (EnemyContact::IsHittableHero(contact) && player != nullptr) {
        player->Bleed(1);
    }
}

void BeeHomeControl::OnCollisionEnter(const engine::Contact& contact) {
    if (isInBoss && EnemyContact::IsTagged(contact, "wall")) {
        StartSequence(ChangeColor());
    }
    if (EnemyContact::IsHittableHero(contact) && player != nullptr) {
        player->Bleed(1);
    }
}

// Does not set isDie itself; OnTriggerEnter does so before calling.
void BeeHomeControl::Die() {
    DeathFall fall;
    fall.animation = DeathFall::DieAnimation::none;
    fall.collider = GetComponent<engine::BoxCollider>();
    fall.Run(*this, nullptr);
}

} // namespace game
