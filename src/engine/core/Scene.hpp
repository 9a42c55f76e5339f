#pragma once

#include "engine/core/EngineContext.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/SceneSystem.hpp"
#include "engine/tasks/Scheduler.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

// A scene owns its objects, their sequences and its systems (one physics world per scene).
class Scene {
public:
    Scene(EngineContext& context, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return name; }
    EngineContext& Context() const { return *context; }
    Scheduler& Tasks() { return scheduler; }

    // A new, active object; its components wake as they are added.
    GameObject& CreateObject(std::string objectName, GameObject* parent = nullptr);
    // For loaders: components added now wake only at FinishConstruction, after their fields are set.
    GameObject& CreateObjectDeferred(std::string objectName, GameObject* parent = nullptr);
    void FinishConstruction(GameObject& root);

    // Marks the object (and its children) for removal at the end of this frame, or after a delay
    // of game time. A removed object is no longer found.
    void Remove(GameObject& object, double delay = 0);

    // A copy of a live object tree: components are made afresh and their public fields copied;
    // references into the copied tree point at the copies. Named after the original + "(Clone)".
    GameObject* Clone(GameObject& original, std::optional<Vec3> position = std::nullopt,
                      std::optional<Quat> rotation = std::nullopt, GameObject* parent = nullptr);

    // Finds among objects that are active in the hierarchy unless told otherwise; the fallback scene
    // (the objects kept across scene changes) is searched after this one.
    GameObject* Find(std::string_view objectName, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    GameObject* FindById(std::uint64_t id) const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects; }

    void SetFallback(Scene* scene) { fallback = scene; }

    // The width and height of the tile map the scene was made from, in world units (the map's
    // lower left corner is the origin); nothing for a scene written by hand.
    std::optional<Vec2> MapSize() const { return mapSize; }
    void SetMapSize(Vec2 size) { mapSize = size; }
    // Moves a root object and its children to another scene (to keep it across scene changes).
    void MoveRootTo(GameObject& root, Scene& target);

    template <class T> T& System();
    template <class T> T* FindSystem() const;

    // The frame, in the order the engine runs it.
    void FixedStep();
    void StartAndUpdate();
    void TickTasks();
    void LateUpdate();
    void EndOfFrame();

    // Every live component, in the order they were added.
    const std::vector<Component*>& LiveComponents() const { return live; }

private:
    friend class GameObject;
    friend class Component;

    void Adopt(Component& c);
    // The live components of one type, rebuilt only after components come or go.
    template <class T> const std::vector<Component*>& OfType() const;
    void WakeSubtree(GameObject& root);
    void MarkRemoved(GameObject& object);
    void FlushRemovals();
    void ReportTaskErrors();

    EngineContext* context;
    std::string name;
    Scheduler scheduler;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> live;
    std::vector<std::pair<std::uint64_t, double>> delayedRemovals; // object id, game time due
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems;
    std::vector<SceneSystem*> systemOrder;
    struct TypeCache {
        std::uint64_t version = ~0ull;
        std::vector<Component*> items;
    };
    mutable std::unordered_map<std::type_index, TypeCache> typeCache;
    std::uint64_t componentsVersion = 0;
    Scene* fallback = nullptr;
    std::optional<Vec2> mapSize;
    bool pendingRemovals = false;
    bool destroying = false;
};

template <class T> const std::vector<Component*>& Scene::OfType() const {
    TypeCache& entry = typeCache[std::type_index(typeid(T))];
    if (entry.version != componentsVersion) {
        entry.items.clear();
        for (Component* c : live) {
            if (dynamic_cast<T*>(c)) {
                entry.items.push_back(c);
            }
        }
        entry.version = componentsVersion;
    }
    return entry.items;
}

template <class T> T* Scene::FindObjectOfType(bool includeInactive) const {
    for (Component* c : OfType<T>()) {
        if (!c->Object().Removed() && (includeInactive || c->Object().ActiveInHierarchy())) {
            return static_cast<T*>(dynamic_cast<T*>(c));
        }
    }
    return fallback ? fallback->FindObjectOfType<T>(includeInactive) : nullptr;
}

template <class T> std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : OfType<T>()) {
        if (!c->Object().Removed() && (includeInactive || c->Object().ActiveInHierarchy())) {
            out.push_back(dynamic_cast<T*>(c));
        }
    }
    return out;
}

template <class T> T& Scene::System() {
    auto key = std::type_index(typeid(T));
    auto it = systems.find(key);
    if (it == systems.end()) {
        auto sys = std::make_unique<T>(*this);
        T* raw = sys.get();
        systems.emplace(key, std::move(sys));
        systemOrder.push_back(raw);
        return *raw;
    }
    return static_cast<T&>(*it->second);
}

template <class T> T* Scene::FindSystem() const {
    auto it = systems.find(std::type_index(typeid(T)));
    return it == systems.end() ? nullptr : static_cast<T*>(it->second.get());
}

} // namespace engine
