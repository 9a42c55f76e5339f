/*
 * Stores each transform's pose relative to its parent and works out the world pose on request by
 * walking up the parent chain. World setters convert back to local values through the parent, so a
 * parent's move carries its children without touching them. Each change bumps a per-node counter
 * that Version sums along the chain.
 */
#include "engine/core/Transform.hpp"

#include "engine/core/GameObject.hpp"

#include <algorithm>

namespace engine {

void Transform::Touch() {
    ++version;
}

// With own count 3, parent 2 and root 5 this gives 10; a change to the root alone makes it 11.
std::uint64_t Transform::Version() const {
    std::uint64_t v = version;
    for (Transform* p = parent; p; p = p->parent) {
        v += p->version;
    }
    return v;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition = p;
    Touch();
}
void Transform::SetLocalRotation(Quat q) {
    // Kept at unit length because the world-to-local conversions use the conjugate as the inverse.
    localRotation = q.Normalized();
    Touch();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale = s;
    Touch();
}

Vec3 Transform::Position() const {
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

Quat Transform::Rotation() const {
    return parent ? parent->Rotation() * localRotation : localRotation;
}

Vec3 Transform::LossyScale() const {
    return parent ? Vec3::Scale(parent->LossyScale(), localScale) : localScale;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return Position() + Rotation().Rotate(Vec3::Scale(LossyScale(), local));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undoes TransformPoint in reverse: translation, then rotation, then scale.
    Vec3 d = Rotation().Conjugate().Rotate(world - Position());
    Vec3 s = LossyScale();
    // A nearly flat axis divides by 1, avoiding infinities.
    auto safe = [](float v) { return std::abs(v) < 1e-9f ? 1.0f : v; };
    return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

void Transform::SetPosition(Vec3 p) {
    localPosition = parent ? parent->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(Quat q) {
    localRotation = parent ? (parent->Rotation().Conjugate() * q).Normalized() : q.Normalized();
    Touch();
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent) {
        return;
    }
    for (Transform* p = newParent; p; p = p->parent) {
        if (p == this) {
            return; // would make a cycle
        }
    }
    // Read before relinking, since these values depend on the old parent.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    if (parent) {
        std::erase(parent->children, this);
    }
    parent = newParent;
    if (parent) {
        parent->children.push_back(this);
    }
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        auto safe = [](float v) { return std::abs(v) < 1e-9f ? 1.0f : v; };
        // World scale 6 under a parent scaled 2 becomes local 3.
        localScale = {worldScale.x / safe(ps.x), worldScale.y / safe(ps.y), worldScale.z / safe(ps.z)};
    }
    Touch();
    object->HierarchyChanged();
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children) {
        if (c->object->Name() == childName) {
            return c;
        }
    }
    return nullptr;
}

} // namespace engine
