/*
 * Casts short upward rays over an enemy to see whether the hero is there, and decides whether such
 * a hit counts as a stomp. The class keeps no state: an enemy passes its position in, holds the
 * result itself and hands it to Stomps with its own dying flag.
 */
#include "game/enemies/StompProbe.hpp"

#include "engine/physics/PhysicsWorld.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

namespace {
constexpr float ProbeHeight = 1.0f;  // units above the enemy's origin where the rays start
constexpr float ProbeLength = 0.05f; // units each ray reaches upward
constexpr float SideRay = 0.5f;      // units left and right of the enemy's x for the outer rays
} // namespace

bool StompProbe::Cast(engine::PhysicsWorld& world, engine::Vec3 position, std::uint32_t playerLayer) {
    return Cast(world, position, playerLayer, {-SideRay, 0.0f, SideRay});
}

// An enemy at (4, 2) with offsets -0.5, 0 and 0.5 casts from (3.5, 3), (4, 3) and (4.5, 3) up to y
// = 3.05. An empty list gives false.
bool StompProbe::Cast(engine::PhysicsWorld& world, engine::Vec3 position, std::uint32_t playerLayer,
                      std::initializer_list<float> offsets) {
    bool hit = false;
    for (float dx : offsets) {
        engine::Vec2 origin{position.x + dx, position.y + ProbeHeight};
        // The ray stands before the `||`, so it is cast even when an earlier one has hit.
        hit = world.Raycast(origin, {0, 1}, ProbeLength, playerLayer) || hit;
    }
    return hit;
}

bool StompProbe::CastBand(engine::PhysicsWorld& world, engine::Vec3 position, std::uint32_t playerLayer,
                          float height, float length) {
    bool hit = false;
    for (float dx : {-SideRay, 0.0f, SideRay}) {
        engine::Vec2 origin{position.x + dx, position.y + height};
        hit = world.Raycast(origin, {0, 1}, length, playerLayer) || hit;
    }
    return hit;
}

bool StompProbe::CastCentre(engine::PhysicsWorld& world, engine::Vec3 position, std::uint32_t playerLayer) {
    return Cast(world, position, playerLayer, {0.0f});
}

// A null hero gives false, so a caller may use its hero pointer unchecked after a true result.
bool StompProbe::Stomps(bool probeHit, bool isDie, const PlayerController* hero) {
    return probeHit && !isDie && hero != nullptr && !hero->IsBleed();
}

} // namespace game
