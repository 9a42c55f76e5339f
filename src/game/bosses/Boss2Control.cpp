#include "game/bosses/Boss2Control.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ChainCollider.hpp"
#include "engine/render/Animator.hpp"
#include "game/bosses/Boss2.hpp"
#include "game/enemies/BeeHomeControl.hpp"
#include "game/level/CameraFollow.hpp"

#include <algorithm>
#include <limits>
#include <string>

namespace game {

namespace {
constexpr float AttackInterval = 10; // s from one attack to the next
constexpr double IdleDelay = 1.2;    // s from an attack to the boss's idle pose
} // namespace

void Boss2Control::Fields(engine::FieldVisitor& v) {
    v.Field("beeHome1", beeHome1);
    v.Field("beeHome2", beeHome2);
    v.Field("boss", boss);
    v.Field("minX", minX);
    v.Field("maxX", maxX);
    v.Field("posY", posY);
    v.Field("time", time);
}

void Boss2Control::Methods(engine::MethodList& m) {
    m.Add("BossIdle", [this] { BossIdle(); });
}

void Boss2Control::CheckPlacement(engine::PlacementCheck& check) const {
    if (boss == nullptr || boss->GetComponent<Boss2>() == nullptr) {
        check.Problem(Object(), "boss", "must be the object that carries Boss2");
    } else if (boss->GetComponent<engine::Animator>() == nullptr) {
        check.Problem(Object(), "boss", "has no animator to play its attack");
    }
    for (auto [hive, field] : {std::pair{beeHome1, "beeHome1"}, std::pair{beeHome2, "beeHome2"}}) {
        const auto* home = hive != nullptr ? hive->GetComponent<BeeHomeControl>() : nullptr;
        if (home == nullptr || !home->isInBoss) {
            check.Problem(Object(), field, "must be a beehive in boss mode (BeeHomeControl.isInBoss)");
        }
    }
    if (minX > maxX) {
        check.Problem(Object(), "minX", "is right of maxX");
    }
    // The drops must fall onto the map: with the default range, made for an arena about x = 0, half
    // of them would fall beside a map that starts at x = 0 and never land.
    float left = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    float bottom = std::numeric_limits<float>::max();
    for (const auto& object : GetScene().Objects()) {
        const auto* chain = object->GetComponent<engine::ChainCollider>();
        if (chain == nullptr || !object->CompareTag("wall")) {
            continue;
        }
        for (engine::Vec2 p : chain->points) {
            const engine::Vec3 w = object->GetTransform().TransformPoint({p.x, p.y, 0});
            left = std::min(left, w.x);
            right = std::max(right, w.x);
            bottom = std::min(bottom, w.y);
        }
    }
    if (left > right) {
        check.Problem(Object(), "", "the arena has no wall-tagged terrain for the beehives to land on");
        return;
    }
    if (minX < left || maxX > right) {
        check.Problem(Object(), minX < left ? "minX" : "maxX",
                      "drops beehives outside the map, whose terrain runs from x " + std::to_string(left) +
                          " to " + std::to_string(right));
    }
    // Above the terrain is fine (they fall into the arena); at or below its lowest point they would
    // fall under the map for ever.
    if (posY <= bottom) {
        check.Problem(Object(), "posY",
                      "drops beehives outside the map, at or below its lowest ground (y " +
                          std::to_string(bottom) + ")");
    }
}

void Boss2Control::Start() {
    if (boss != nullptr) {
        bossAnimator = boss->GetComponent<engine::Animator>();
    }
}

bool Boss2Control::BossAlive() const {
    if (boss == nullptr) {
        return false;
    }
    // Held by pointer: test that it is still one of the scene's objects before touching it.
    const auto& objects = GetScene().Objects();
    const bool present = std::any_of(objects.begin(), objects.end(),
                                     [&](const auto& o) { return o.get() == boss && !o->Removed(); });
    if (!present) {
        return false;
    }
    const auto* b = boss->GetComponent<Boss2>();
    return b == nullptr || !b->IsDie();
}

void Boss2Control::Update() {
    if (time > 0) {
        time -= static_cast<float>(GetTime().deltaTime);
        return;
    }
    if (!BossAlive()) {
        return;
    }
    if (bossAnimator != nullptr) {
        bossAnimator->SetBool("isAttack", true);
        bossAnimator->SetBool("isDie", false);
    }
    if (auto* camera = GetScene().FindObjectOfType<CameraFollow>()) {
        camera->Shake();
    }
    Drop(beeHome1);
    Drop(beeHome2);
    time = AttackInterval;
    Invoke("BossIdle", IdleDelay, [this] { BossIdle(); });
}

void Boss2Control::Drop(engine::GameObject* hive) {
    if (hive == nullptr) {
        return;
    }
    hive->SetActive(true);
    const float x = Context().random.Range(minX, maxX);
    hive->GetTransform().SetPosition(engine::Vec3{x, posY, GetTransform().Position().z});
}

void Boss2Control::BossIdle() {
    if (bossAnimator != nullptr && BossAlive()) {
        bossAnimator->SetBool("isAttack", false);
    }
}

} // namespace game
