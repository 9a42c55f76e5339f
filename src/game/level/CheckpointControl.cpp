#include "game/level/CheckpointControl.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LevelEndCheck.hpp"
#include "game/rules/EnemyReach.hpp"
#include "game/rules/GameFacts.hpp"

#include <sstream>

namespace game {

namespace {

constexpr float FlagSpeed = 5;   // units per second the flag rises
constexpr double WinDelay = 1.0; // s from touching the level end to the victory
constexpr const char* LevelEndName = "Target";

} // namespace

void CheckpointControl::Fields(engine::FieldVisitor& v) {
    v.Field("flag", flag);
    v.Field("minY", minY);
    v.Field("maxY", maxY);
}

void CheckpointControl::CheckPlacement(engine::PlacementCheck& check) const {
    if (Object().Name() == LevelEndName) {
        LevelEndCheck::Check(Object(), check); // never a respawn point, so no enemy's reach matters
        return;
    }
    const EnemyReach::Box post = EnemyReach::BodyBox(Object());
    for (const auto& other : GetScene().Objects()) {
        for (const auto& component : other->Components()) {
            const auto* enemy = dynamic_cast<const EnemyReach*>(component.get());
            if (!enemy) {
                continue;
            }
            for (const EnemyReach::Box& reach : enemy->Reach()) {
                if (reach.Overlaps(post)) {
                    std::ostringstream text;
                    text << "stands inside the reach of enemy '" << other->Name() << "' (x " << reach.min.x
                         << " to " << reach.max.x << ", y " << reach.min.y << " to " << reach.max.y
                         << "): a continue would put the hero back in its way";
                    check.Problem(Object(), "", text.str());
                }
            }
        }
    }
}

void CheckpointControl::Start() {
    if (flag) {
        flag->SetActive(false);
    }
    isFlagMove = false;
    gameControl = GameController::Instance(GetScene());
}

void CheckpointControl::Update() {
    if (!flag) {
        return;
    }
    engine::Transform& tf = flag->GetTransform();
    engine::Vec3 p = tf.Position();
    // Clamping comes before the move, so a last step past maxY is pulled back on the next frame,
    // after the flag has stopped.
    p.y = engine::Clamp(p.y, minY, maxY);
    tf.SetPosition(p);
    if (isFlagMove) {
        tf.Translate(tf.Up() * (FlagSpeed * static_cast<float>(GetTime().deltaTime)));
    }
    if (tf.Position().y >= maxY) {
        isFlagMove = false;
    }
}

void CheckpointControl::OnTriggerEnter(const engine::Contact& contact) {
    if (!contact.other || !contact.other->CompareTag(GameFacts::HeroTag) || isTriggered) {
        return;
    }
    isTriggered = true;
    if (!gameControl) {
        gameControl = GameController::Instance(GetScene());
    }
    gameControl->CheckPointUnlock();
    if (flag) {
        flag->SetActive(true);
    }
    isFlagMove = true;
    if (Object().Name() == LevelEndName) {
        StartSequence(NextLevel());
    } else {
        gameControl->currentCheckpoint = &Object();
    }
}

engine::Task CheckpointControl::NextLevel() {
    co_await engine::WaitSeconds(WinDelay);
    if (gameControl) {
        gameControl->WinGame();
    }
}

} // namespace game
