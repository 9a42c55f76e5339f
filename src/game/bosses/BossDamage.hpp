#pragma once

#include "engine/core/Math.hpp"
#include "engine/tasks/Task.hpp"

#include <functional>

namespace engine {
class Component;
class SpriteRenderer;
struct Contact;
} // namespace engine

namespace game {

// What a hit does to a boss: a shot costs it one blood, the last one kills it, and it flashes red.
class BossDamage {
public:
    // A shot goes back to the pool, the boss loses one blood and `die` runs when that was the last
    // one (unless it is dead already), then the impact shows. A boss that is not `vulnerable` uses
    // the shot up and shows the impact but keeps its blood. True when the contact was a shot.
    static bool TakeShot(const engine::Contact& contact, engine::Component& boss, int& blood, bool isDie,
                         const std::function<void()>& die, bool vulnerable = true);
    // Five quick red flashes of `sprite` (the boss's field, read at each flash), then `after`.
    static engine::Task RedFlash(engine::SpriteRenderer* const& sprite, std::function<void()> after = {});
    // The dead boss's fall: a rigid body (added when it has none), a hop and heavy gravity;
    // `released` also takes the body off its clips first.
    static void Fall(engine::Component& boss, bool released);
    // The same with a hop of its own (a force added once).
    static void Fall(engine::Component& boss, bool released, engine::Vec2 hop);
};

} // namespace game
