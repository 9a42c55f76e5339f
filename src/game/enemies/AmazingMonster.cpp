#include "game/enemies/AmazingMonster.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/level/CameraFollow.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/HazardPlacement.hpp"

#include <cmath>

namespace game {

namespace {
constexpr float OffLevel = 15; // units past the camera's ends (more than half a screen) that count as gone
constexpr float FarRun = 200;  // units from where it woke that count as gone, in a scene without a camera
} // namespace

void AmazingMonster::Fields(engine::FieldVisitor& v) {
    v.Field("speed", speed);
}

void AmazingMonster::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    HazardPlacement::CheckTrigger(check, Object(), "ambusher");
}

void AmazingMonster::Start() {
    player = EnemyContact::FindHero(Object());
    levelCamera = GetScene().FindObjectOfType<CameraFollow>(true);
    wokeAt = GetTransform().Position();
}

bool AmazingMonster::OutOfLevel() const {
    const float x = GetTransform().Position().x;
    if (levelCamera) {
        return x < levelCamera->minX - OffLevel || x > levelCamera->maxX + OffLevel;
    }
    return std::fabs(x - wokeAt.x) > FarRun;
}

void AmazingMonster::Update() {
    GetTransform().Translate({-speed, 0, 0}, engine::Space::Self);
    // One that never met the hero would otherwise run on past the level's end for ever.
    if (!isDie && OutOfLevel()) {
        Remove(Object());
    }
}

void AmazingMonster::OnTriggerEnter(const engine::Contact& contact) {
    // A contact in the very first physics step can come before Start.
    if (!player) {
        player = EnemyContact::FindHero(Object());
    }
    if (!player || !EnemyContact::IsHittableHero(contact)) {
        return;
    }
    if (player->IsUnDying()) {
        Die();
    } else {
        player->Bleed(1);
    }
}

void AmazingMonster::Die() {
    speed = 0;
    isDie = true;
    DeathFall fall;
    fall.animation = DeathFall::DieAnimation::none;
    fall.hop = {0, 0};
    fall.Run(*this, nullptr);
}

} // namespace game
