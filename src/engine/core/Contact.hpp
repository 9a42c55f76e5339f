#pragma once

#include "engine/core/Math.hpp"

namespace engine {

class Component;
class GameObject;

// One side's view of a contact that began or ended, delivered after the physics step.
struct Contact {
    GameObject* other = nullptr;        // the other object (its tag, layer and name)
    Component* otherCollider = nullptr; // the other object's collider
    Component* collider = nullptr;      // this object's collider that took part
    Vec2 normal;                        // from this object towards the other, when solid
    Vec2 point;                         // a world point of the contact, when solid
    bool trigger = false;
};

} // namespace engine
