#pragma once

#include <string>

namespace engine {

// A scene load in the background. Progress stands at exactly 0.9 while the scene is loaded and its
// activation is held back; it becomes 1 and `isDone` when the new scene has replaced the old one.
struct AsyncLoad {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
    std::string error;
};

} // namespace engine
