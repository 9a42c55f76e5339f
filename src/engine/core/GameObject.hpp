/*
 * Holds a node of the scene tree together with the components it owns, and offers typed lookup
 * over them. The lookup templates walk the component list, or the transform tree for children and
 * parents, and pass over components flagged as removed. Adding a component, typed or not, ends in
 * the same non-template overload, which registers it with the scene. Scene is a friend because it
 * drives construction, removal and moves between scenes through the private flags.
 */
#pragma once

#include "engine/core/Transform.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Forward declarations suffice for the class body; the full Component type is included after it,
// in time for the template bodies that cast to it.
class Component;
class Scene;

// A scene object: name, tag, layer, active flag, a transform in a parent/child tree, components.
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    // Copying is barred because the transform is built around this object and components point
    // back to their owner; Scene::Clone makes duplicates instead.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int Layer() const { return layer; }
    void SetLayer(int value);

    // This object's own flag, which can be true while an inactive ancestor keeps the object
    // inactive.
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value);

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    GameObject* Parent() const;
    void SetParent(GameObject* parent, bool keepWorld = true);
    // A direct child by name, or a path "a/b/c".
    GameObject* FindChild(std::string_view path) const;

    Scene& GetScene() const { return *scene; }
    // True from the moment of marking, while the object stays in memory until its scene flushes
    // removals.
    bool Removed() const { return removed; }
    // A stable number for this object within the run (for logs and weak references).
    std::uint64_t Id() const { return id; }

    template <class T, class... Args> T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // FlushRemovals sets this flag after OnDestroy returns, so lookups still find a component
    // during its own OnDestroy.
    static bool ComponentRemoved(const Component& c);

    // Called by Transform when the parent changes, so activity is re-evaluated.
    void HierarchyChanged();

private:
    friend class Scene;
    friend class Component;

    // Delivers OnEnable/OnDisable to the subtree after a change of activity.
    void PropagateActivity();
    void NotifyComponent(Component& c);

    // Scene::MoveRootTo repoints this, so a scene reference kept elsewhere can go stale.
    Scene* scene;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool removed = false;
    bool constructing = false; // awake/enable deferred until the loader has set the fields
    std::uint64_t id;
    Transform transform;
    // Kept in order of adding, which decides which match GetComponent returns and the order of
    // callbacks within the object.
    std::vector<std::unique_ptr<Component>> components;
};

} // namespace engine

#include "engine/core/Component.hpp"

namespace engine {

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T> T* GameObject::GetComponent() const {
    for (const auto& c : components) {
        if (!ComponentRemoved(*c)) {
            // The cast also matches derived classes, so asking for a base type finds the first
            // component that inherits from it.
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components) {
        if (!ComponentRemoved(*c)) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    return out;
}

// Depth first, starting with this object. Unless includeInactive is set, an inactive child is
// passed over with its whole subtree.
template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) {
        return nullptr;
    }
    if (T* t = GetComponent<T>()) {
        return t;
    }
    for (Transform* child : transform.Children()) {
        if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

// Starts at this object, not its parent, and ignores activity.
template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->Parent()) {
        if (T* t = o->GetComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}

} // namespace engine
