/*
 * Moves a bullet pack between minY and maxY once timeDelay has run below zero, and leaves it alone
 * after collection so that the flight to the icon is not disturbed.
 */
#include "game/blocks/BulletTranslate.hpp"

#include "engine/core/GameObject.hpp"
#include "game/blocks/BulletItemControl.hpp"

namespace game {

void BulletTranslate::Fields(engine::FieldVisitor& v) {
    v.Field("timeDelay", timeDelay);
    v.Field("minY", minY);
    v.Field("maxY", maxY);
}

void BulletTranslate::Start() {
    item = GetComponent<BulletItemControl>();
}

void BulletTranslate::Update() {
    if (item && item->IsCollected()) {
        return;
    }
    float dt = static_cast<float>(Context().time.deltaTime);
    engine::Transform& tf = GetTransform();
    engine::Vec3 at = tf.Position();
    // Brings an overshoot back to the exact limit, so the turn below happens there and the next
    // step leads inside.
    at.y = engine::Clamp(at.y, minY, maxY);
    tf.SetPosition(at);
    if (timeDelay >= 0) {
        timeDelay -= dt;
    } else {
        isMove = true;
    }
    if (at.y <= minY || at.y >= maxY) {
        direction = -direction;
    }
    if (isMove) {
        tf.Translate(tf.Up() * (static_cast<float>(direction) * speed * dt));
    }
}

} // namespace game
