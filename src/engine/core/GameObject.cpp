#include "engine/core/GameObject.hpp"

#include "engine/core/GuardedCall.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

GameObject::GameObject(Scene& owner, std::string objectName)
    : scene(&owner), name(std::move(objectName)), id(owner.Context().nextObjectId++), transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::ComponentRemoved(const Component& c) {
    return c.removed;
}

void GameObject::SetLayer(int value) {
    const int clamped = value < 0 ? 0 : (value > 31 ? 31 : value);
    if (clamped != layer && scene) {
        ++scene->Context().layerChanges;
    }
    layer = clamped;
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->Parent()) {
        if (!o->activeSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) {
        return;
    }
    // The flag changes before the walk, because NotifyComponent works out activity from it.
    activeSelf = value;
    PropagateActivity();
}

GameObject* GameObject::Parent() const {
    Transform* p = transform.Parent();
    return p ? &p->Object() : nullptr;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    transform.SetParent(parent ? &parent->transform : nullptr, keepWorld);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    // For "a/b" the first pass finds child "a" and leaves "b"; the second finds "b" and leaves
    // nothing. An empty path returns this object itself.
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Transform* child = at->transform.Find(part);
        if (!child) {
            return nullptr;
        }
        at = &child->Object();
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Owner, list entry and scene registration are all in place before NotifyComponent, since
    // Awake may run inside that call and use them.
    c->owner = this;
    components.push_back(std::move(component));
    scene->Adopt(*c);
    if (!constructing) {
        NotifyComponent(*c);
    }
    return c;
}

void GameObject::HierarchyChanged() {
    if (!constructing && !removed) {
        PropagateActivity();
    }
}

void GameObject::NotifyComponent(Component& c) {
    if (c.removed || removed) {
        return;
    }
    bool active = ActiveInHierarchy();
    if (active && !c.awoken) {
        // Set before the call, so a nested walk started by Awake cannot wake the component twice,
        // and an Awake that throws is not retried.
        c.awoken = true;
        GuardedCall(scene->Context().log, c, "Awake", [&] { c.Awake(); });
    }
    // Read after Awake, so a component that clears its enabled flag there gets no OnEnable.
    bool want = active && c.enabled && c.awoken;
    if (want && !c.enableNotified) {
        c.enableNotified = true;
        GuardedCall(scene->Context().log, c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!want && c.enableNotified) {
        c.enableNotified = false;
        GuardedCall(scene->Context().log, c, "OnDisable", [&] { c.OnDisable(); });
    }
    // Deactivation stops the component's tasks; merely disabling the component on an active object
    // leaves them running.
    if (!active) {
        scene->Tasks().StopAll(&c);
    }
}

void GameObject::PropagateActivity() {
    if (constructing || removed) {
        return;
    }
    // Index loops: a callback may add components or children.
    for (std::size_t i = 0; i < components.size(); ++i) {
        NotifyComponent(*components[i]);
    }
    auto kids = transform.Children();
    for (Transform* child : kids) {
        child->Object().PropagateActivity();
    }
}

} // namespace engine
