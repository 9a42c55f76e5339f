#pragma once

#include "engine/tasks/Task.hpp"

#include <string>

namespace engine {
class Component;
class GameObject;
struct TemplateRef;
} // namespace engine

namespace game {

// The reward a beaten boss pays out, a few coins a pass: the progress store learns the boss is
// beaten, the coin box opens, every tenth coin flies out of it as a collected coin; at the end the
// box closes and the level is won.
class BossVictory {
public:
    struct Reward {
        std::string progressKey; // store key set to 1 while the reward runs
        int passes = 0;          // passes after the first
        bool removeBoss = false; // the boss's object leaves the scene before the box closes
        int coinsPerPass = 1;
    };

    // `coinBox` and `coinItem` are the boss's own fields, read on every pass.
    static engine::Task Run(engine::Component& boss, engine::GameObject* const& coinBox,
                            const engine::TemplateRef& coinItem, Reward reward);
};

} // namespace game
