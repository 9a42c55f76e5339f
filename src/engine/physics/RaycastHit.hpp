#pragma once

#include "engine/core/Math.hpp"

namespace engine {

class Collider;
class GameObject;

// The closest collider a ray met; `object` is null when it met nothing.
struct RaycastHit {
    GameObject* object = nullptr;
    Collider* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    float fraction = 0; // of the cast distance

    explicit operator bool() const { return object != nullptr; }
};

} // namespace engine
