#pragma once

#include "engine/core/Math.hpp"

#include <cstdint>
#include <initializer_list>

namespace engine {
class PhysicsWorld;
}

namespace game {

class PlayerController;

// How an enemy notices the hero landing on it: short rays cast straight up from one unit above its
// origin, a thin band just above the top of an enemy about one unit tall.
class StompProbe {
public:
    // The walkers' three rays, at x - 0.5, x and x + 0.5.
    static bool Cast(engine::PhysicsWorld& world, engine::Vec3 position, std::uint32_t playerLayer);
    // True when any ray, cast from (x + offset, y + 1) up 0.05 units, meets a collider on `playerLayer`.
    static bool Cast(engine::PhysicsWorld& world, engine::Vec3 position, std::uint32_t playerLayer,
                     std::initializer_list<float> offsets);
    // The three rays from a band of the enemy's own: from (x + offset, y + `height`), `length` long.
    static bool CastBand(engine::PhysicsWorld& world, engine::Vec3 position, std::uint32_t playerLayer,
                         float height, float length);
    // The single ray above the centre (the hanging spider's band).
    static bool CastCentre(engine::PhysicsWorld& world, engine::Vec3 position, std::uint32_t playerLayer);

    // A stomp happens on a probe hit while the enemy is not dying and the hero is not bleeding.
    static bool Stomps(bool probeHit, bool isDie, const PlayerController* hero);
};

} // namespace game
