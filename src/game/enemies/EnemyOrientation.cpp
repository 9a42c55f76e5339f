#include "game/enemies/EnemyOrientation.hpp"

#include "engine/core/Transform.hpp"

namespace game {

void EnemyOrientation::HalfTurn(engine::Transform& tf) {
    tf.SetRotation(tf.Rotation() * HalfTurnRotation);
}

engine::Vec3 EnemyOrientation::OwnLeft(const engine::Transform& tf) {
    return tf.Rotation().Rotate({-1, 0, 0});
}

void EnemyOrientation::MoveAlongOwnLeft(engine::Transform& tf, float unitsPerSecond, float frameTime) {
    tf.Translate(OwnLeft(tf) * (unitsPerSecond * frameTime));
}

int EnemyOrientation::KnockBackDirection(const engine::Transform& tf) {
    // Exact on purpose: only every fourth half turn lands on y == -1, and the push follows that.
    return tf.Rotation().y == -1.0f ? 1 : -1;
}

} // namespace game
