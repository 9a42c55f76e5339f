#include "game/player/BulletController.hpp"

#include "engine/core/Scene.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/level/GameController.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

void BulletController::Fields(engine::FieldVisitor& v) {
    v.Field("speed", speed);
}

void BulletController::Start() {
    playerControl = GetScene().FindObjectOfType<PlayerController>();
    gameCotrol = GetScene().FindObjectOfType<GameController>();
    if (playerControl) {
        checkDirection(playerControl->GetTransform().Rotation().y);
    }
}

void BulletController::Update() {
    const float step = speed * static_cast<float>(direction) * static_cast<float>(GetTime().deltaTime);
    GetTransform().Translate(GetTransform().Right() * step);
}

void BulletController::OnTriggerEnter(const engine::Contact& contact) {
    // A second contact of the same step must not play the impact again for a shot already spent.
    if (!Object().ActiveSelf() || !contact.other ||
        !(contact.other->CompareTag("wall") || contact.other->CompareTag("Huc"))) {
        return;
    }
    Object().SetActive(false);
    if (gameCotrol) {
        gameCotrol->BulletGun(GetTransform());
    }
}

void BulletController::checkDirection(float directionPlayer) {
    direction = directionPlayer == 0 ? 1 : -1;
    // The fireball is drawn heading right; mirrored, it heads left along its path.
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) {
        sprite->flipX = direction < 0;
    }
}

} // namespace game
