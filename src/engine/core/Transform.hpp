#pragma once

#include "engine/core/Math.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// The axes a move is measured along: the world's, or the object's own (its rotation applied).
enum class Space { World, Self };

// Position, rotation (a unit quaternion) and scale, local to the parent, with world views.
class Transform {
public:
    explicit Transform(GameObject& owner) : object(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& Object() const { return *object; }

    Vec3 LocalPosition() const { return localPosition; }
    Quat LocalRotation() const { return localRotation; }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);

    Vec3 Position() const;
    Quat Rotation() const;
    // The product of the scales up the parent chain.
    Vec3 LossyScale() const;
    void SetPosition(Vec3 p);
    void SetPosition(Vec2 p) { SetPosition(Vec3{p, Position().z}); }
    void SetRotation(Quat q);
    void Translate(Vec3 delta) { SetPosition(Position() + delta); }
    // Along the object's own axes with Space::Self: a turned object moves where it faces (scale
    // leaves the distance alone).
    void Translate(Vec3 delta, Space relativeTo) {
        Translate(relativeTo == Space::Self ? Rotation().Rotate(delta) : delta);
    }

    // Maps a point from this transform's space to the world and back.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // The world direction of the local x axis (the facing of a 2D object).
    Vec3 Right() const { return Rotation().Rotate({1, 0, 0}); }
    Vec3 Up() const { return Rotation().Rotate({0, 1, 0}); }

    Transform* Parent() const { return parent; }
    // Keeps the world pose unless told otherwise.
    void SetParent(Transform* newParent, bool keepWorld = true);
    const std::vector<Transform*>& Children() const { return children; }
    Transform* Find(std::string_view childName) const;

    // Grows on every change of this transform or an ancestor; physics uses it to spot teleports.
    std::uint64_t Version() const;

private:
    void Touch();

    GameObject* object;
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    std::uint64_t version = 0;
};

} // namespace engine
