#pragma once

#include <string>

namespace game {

// What the map knows of one level button: its caption and whether it is open. The scene may
// preset `unlock` and `isInteracthable`; the map opens a level the progress store has unlocked.
struct Level {
    std::string levelText;
    int unlock = 0;
    bool isInteracthable = false;
};

} // namespace game
