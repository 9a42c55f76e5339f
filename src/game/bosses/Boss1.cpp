#include "game/bosses/Boss1.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/bosses/ArenaShape.hpp"
#include "game/bosses/BossDamage.hpp"
#include "game/bosses/BossVictory.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyOrientation.hpp"
#include "game/level/AudioController.hpp"
#include "game/player/PlayerController.hpp"

#include <string>
#include <utility>

namespace game {

namespace {

constexpr float ShuttleDuration = 5;   // s of each shuttle leg
constexpr double ArrivalRest = 3;      // s the shuttle's arrival test waits after an arrival
constexpr double DropCheckStep = 0.02; // s between two checks of a waiting drop
constexpr float DropLine = 0;          // world x at or right of which the boss drops
constexpr float Enemy1Gravity = 2;     // gravity scale of a dropped enemy1
constexpr float Enemy2Gravity = 3;     // gravity scale of a dropped enemy2
constexpr int RewardPasses = 100;      // passes after the first: 101 coins in all
constexpr float SamePlace = 1e-10f;    // squared distance below which two positions are equal
constexpr float DropHalf = 0.35f;      // world units, half the size of a dropped enemy above its feet

// Compares squared lengths, so 1e-10 means a distance of 0.00001. The margin is needed because
// startPoint + (endPoint - startPoint) can miss endPoint by a rounding error.
bool Same(engine::Vec3 a, engine::Vec3 b) {
    return (a - b).SqrMagnitude() < SamePlace;
}

// The position of list element `i`, when the list has it and it is set.
std::optional<engine::Vec3> PointOf(const std::vector<engine::GameObject*>& list, std::size_t i) {
    if (i >= list.size() || list[i] == nullptr) {
        return std::nullopt;
    }
    return list[i]->GetTransform().Position();
}

} // namespace

void Boss1::Fields(engine::FieldVisitor& v) {
    v.Field("blood", blood);
    v.Field("listPoint", listPoint);
    v.Field("listPoint2", listPoint2);
    v.Field("duration", duration);
    v.Field("enemy1", enemy1);
    v.Field("enemy2", enemy2);
    v.Field("listEnemys", listEnemys);
    v.Field("coinBox", coinBox);
    v.Field("coinItem", coinItem);
}

void Boss1::Methods(engine::MethodList& m) {
    m.Add("delay", [this] { delay(); });
}

void Boss1::CheckPlacement(engine::PlacementCheck& check) const {
    auto allSet = [](const std::vector<engine::GameObject*>& list) {
        for (const auto* o : list) {
            if (o == nullptr) {
                return false;
            }
        }
        return true;
    };
    if (listPoint.empty() || !allSet(listPoint)) {
        check.Problem(Object(), "listPoint",
                      "needs at least one point, every one set: the boss enters along it");
    }
    if (listPoint2.size() < 2 || !PointOf(listPoint2, 0) || !PointOf(listPoint2, 1)) {
        check.Problem(Object(), "listPoint2", "needs its two ends set: the boss shuttles between them");
    }
    if (listEnemys.size() < 2 || listEnemys[0] == nullptr || listEnemys[1] == nullptr) {
        check.Problem(Object(), "listEnemys", "needs the two carried enemies the boss shows before a drop");
    }
    if (enemy1.Empty() || enemy2.Empty()) {
        check.Problem(Object(), enemy1.Empty() ? "enemy1" : "enemy2", "names no template to drop");
    }
    if (coinBox == nullptr) {
        check.Problem(Object(), "coinBox", "is not set: the reward's coins fly from it");
    }
    if (coinItem.Empty()) {
        check.Problem(Object(), "coinItem", "names no template for the reward's flying coins");
    }
    if (duration <= 0) {
        check.Problem(Object(), "duration", "must be above 0 s");
    }
    if (Object().GetScene().FindObjectOfType<PlayerController>(true) == nullptr) {
        check.Problem(Object(), "", "the scene has no hero (PlayerController) for the boss to find");
    }
    // A drop appears where its carried enemy hangs, facing either way: inside the ground it would
    // be stuck there for good.
    const ArenaShape shape(GetScene());
    for (std::size_t end = 0; end < 2 && !shape.Empty(); ++end) {
        const std::optional<engine::Vec3> at = PointOf(listPoint2, end);
        for (const engine::GameObject* carried : listEnemys) {
            if (!at || carried == nullptr) {
                continue;
            }
            const engine::Vec3 offset = carried->GetTransform().LocalPosition();
            auto buried = [&](float side) {
                const engine::Vec2 feet{at->x + side * offset.x, at->y + offset.y};
                return shape.Overlaps({feet.x, feet.y + DropHalf}, {DropHalf, DropHalf});
            };
            if (buried(1) || buried(-1)) {
                check.Problem(Object(), "listPoint2",
                              "end " + std::to_string(end) + " drops " + carried->Name() +
                                  " into the ground: raise the end or move it clear of the ledges");
            }
        }
    }
}

float Boss1::Now() const {
    return static_cast<float>(GetTime().time);
}

void Boss1::Start() {
    playerControl = EnemyContact::FindHero(Object());
    animator = GetComponent<engine::Animator>();
    sprite = GetComponent<engine::SpriteRenderer>();
    startPoint = GetTransform().Position();
    indexPoint = 0;
    startTime = Now();
    if (auto first = PointOf(listPoint, 0)) {
        endPoint = *first;
    } else {
        // No way in: it stays where it was placed.
        endPoint = startPoint;
        // With isNormal also false, neither arrival test runs and Move holds the boss at this
        // point.
        isIntro = false;
    }
}

// Move comes first so that the tests see this step's position and an arrival is handled without a
// step's delay.
void Boss1::FixedUpdate() {
    if (!isDie) {
        Move();
    }
    if (isIntro && Same(GetTransform().Position(), endPoint)) {
        Entrance();
    }
    if (isNormal && Same(GetTransform().Position(), endPoint)) {
        Shuttle();
    }
}

// Goes in a straight line at constant speed: 0.75 s into a 1.5 s leg, t is 0.5, halfway. The clamp
// holds the boss at endPoint when a step lands past the end, and a duration of 0 or less counts as
// arrived instead of being divided by.
void Boss1::Move() {
    const float t = duration > 0 ? engine::Clamp((Now() - startTime) / duration, 0.0f, 1.0f) : 1.0f;
    GetTransform().SetPosition(startPoint + (endPoint - startPoint) * t);
}

// indexPoint is the point just reached. With four points the boss turns round at points 0, 2 and
// 3, and point 3 also ends the entrance.
void Boss1::Entrance() {
    const int last = static_cast<int>(listPoint.size()) - 1;
    if (indexPoint == 0) {
        Mirror();
    }
    if (indexPoint == 2) {
        Mirror();
    }
    if (indexPoint >= last) {
        Mirror();
        isIntro = false;
        indexPoint = 0;
        const auto a = PointOf(listPoint2, 0), b = PointOf(listPoint2, 1);
        if (!a || !b) {
            return; // no shuttle: the boss stays at the end of its entrance
        }
        // Replaces the entrance's leg time; from here the legs run between listPoint2's two ends.
        // Move puts the boss on the first end in the next step, a visible jump unless the entrance
        // finished there.
        duration = ShuttleDuration;
        isNormal = true;
        startTime = Now();
        startPoint = *a;
        endPoint = *b;
        return;
    }
    const auto next = PointOf(listPoint, static_cast<std::size_t>(indexPoint + 1));
    if (!next) {
        isIntro = false; // a gap in the path: it stops where it is
        return;
    }
    startPoint = endPoint;
    ++indexPoint;
    startTime = Now();
    endPoint = *next;
}

// Called on arrival at an end. The carried enemy is shown at once, while Drop waits for x to reach
// 0: with ends at -6 and 6, an arrival at -6 drops it about 2.5 s into the 5 s leg back, an
// arrival at 6 at the first check.
void Boss1::Shuttle() {
    const int d = Context().random.Range(0, 2);
    if (static_cast<std::size_t>(d) < listEnemys.size() &&
        listEnemys[static_cast<std::size_t>(d)] != nullptr) {
        listEnemys[static_cast<std::size_t>(d)]->SetActive(true);
    }
    StartSequence(Drop(d));
    // The test comes back after 3 s, before the 5 s leg is over; a rest longer than the leg would
    // hold the boss at the far end until it ran out.
    isNormal = false;
    Invoke("delay", ArrivalRest, [this] { delay(); });
    Mirror();
    std::swap(startPoint, endPoint);
    startTime = Now();
}

void Boss1::delay() {
    isNormal = true;
}

void Boss1::Mirror() {
    engine::Transform& tf = GetTransform();
    engine::Vec3 s = tf.LocalScale();
    s.x = -s.x;
    tf.SetLocalScale(s);
}

engine::Task Boss1::Drop(int d) {
    engine::GameObject* carried =
        static_cast<std::size_t>(d) < listEnemys.size() ? listEnemys[static_cast<std::size_t>(d)] : nullptr;
    // Each failed check costs at least 0.02 s, so 1000 of them give up after 20 s or more.
    for (int failed = 0;;) {
        co_await engine::WaitSeconds(DropCheckStep);
        if (GetTransform().Position().x >= DropLine) {
            break;
        }
        if (++failed >= DropChecks) {
            co_return; // given up: the carried enemy stays shown
        }
    }
    if (carried == nullptr) {
        co_return;
    }
    const engine::TemplateRef& kind = d == 1 ? enemy1 : enemy2;
    if (engine::GameObject* copy = Instantiate(kind, carried->GetTransform().Position())) {
        // Both kinds fall under their own weight, whether or not their template has a body.
        auto* body = copy->GetComponent<engine::Rigidbody>();
        if (body == nullptr) {
            body = copy->AddComponent<engine::Rigidbody>();
        }
        body->SetGravityScale(d == 1 ? Enemy1Gravity : Enemy2Gravity);
        // Only enemy1's circle is made solid here; an enemy2 copy keeps its template's collider
        // setting.
        if (d == 1) {
            if (auto* circle = copy->GetComponent<engine::CircleCollider>()) {
                circle->SetTrigger(false);
            }
        }
    }
    // Runs even when no copy was made; a later Shuttle can show the carried enemy again.
    carried->SetActive(false);
}

engine::Task Boss1::HitFlash() {
    return BossDamage::RedFlash(sprite, [this] {
        if (animator != nullptr) {
            animator->SetBool("isBleed", false);
        }
    });
}

void Boss1::OnTriggerEnter(const engine::Contact& contact) {
    if (BossDamage::TakeShot(contact, *this, blood, isDie, [this] { Die(); })) {
        if (animator != nullptr) {
            animator->SetBool("isBleed", true);
        }
        StartSequence(HitFlash());
    }
    HurtHero(contact);
}

void Boss1::OnCollisionEnter(const engine::Contact& contact) {
    HurtHero(contact);
}

void Boss1::HurtHero(const engine::Contact& contact) {
    // A dead boss hurts nobody: the hero must not lose his last heart during the victory.
    if (isDie || playerControl == nullptr || !EnemyContact::IsHittableHero(contact)) {
        return;
    }
    EnemyContact::StopToucher(contact);
    playerControl->Bleed(EnemyOrientation::KnockBackDirection(GetTransform()));
}

void Boss1::Die() {
    isDie = true;
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlayerKillBoss();
    }
    if (animator != nullptr) {
        animator->SetBool("isDie", true);
    }
    BossDamage::Fall(*this, false);
    StartSequence(Victory());
}

engine::Task Boss1::Victory() {
    return BossVictory::Run(*this, coinBox, coinItem, {"Boss1", RewardPasses, true});
}

} // namespace game
