#pragma once

#include "engine/core/Contact.hpp"
#include "engine/core/EngineContext.hpp"
#include "engine/core/FieldVisitor.hpp"
#include "engine/core/MethodList.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/Task.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class PlacementCheck;
class Scene;
class Transform;

// Declares a component class's registered name; put it in the public part of every component.
#define FERNHOP_COMPONENT(Name)                                                                              \
    static constexpr std::string_view TypeNameStatic() {                                                     \
        return #Name;                                                                                        \
    }                                                                                                        \
    std::string_view TypeName() const override {                                                             \
        return TypeNameStatic();                                                                             \
    }

// A behaviour on a scene object. The engine calls the lifecycle methods in the frame order:
// Awake (creation), OnEnable, Start (before its first step), FixedUpdate (physics step),
// contact begin/end, Update (frame step), OnDisable, OnDestroy (removal).
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual std::string_view TypeName() const = 0;

    // Public fields, by name, for scene data and copies.
    virtual void Fields(FieldVisitor& /*visitor*/) {}
    // Methods that scene data (button bindings) may call by name.
    virtual void Methods(MethodList& /*methods*/) {}
    // Calls a listed method; false when this component has none by that name.
    bool CallMethod(std::string_view name, const MethodArg& arg = {});
    // The level check: reports what makes this component unusable as placed in its scene (a path
    // with too few points, a reference left empty). Runs on a loaded scene that never steps.
    virtual void CheckPlacement(PlacementCheck& /*check*/) const {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override these is found out by its first call, and the scene stops
    // calling them: a level's hundreds of tile renderers cost nothing per step.
    virtual void Update() { steps &= ~UpdateStep; }
    virtual void FixedUpdate() { steps &= ~FixedUpdateStep; }
    virtual void OnTriggerEnter(const Contact& /*contact*/) {}
    virtual void OnTriggerExit(const Contact& /*contact*/) {}
    virtual void OnCollisionEnter(const Contact& /*contact*/) {}
    virtual void OnCollisionExit(const Contact& /*contact*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject& Object() const { return *owner; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    EngineContext& Context() const;
    const Time& GetTime() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool Started() const { return started; }

    template <class T> T* GetComponent() const;

    // Timed sequences of this component; they stop when its object is deactivated or removed.
    SequenceId StartSequence(Task task);
    void StopSequence(SequenceId id);
    void StopAllSequences();
    bool SequenceRunning(SequenceId id) const;

    // Delayed calls by name after a delay of game time; they stop when the object is removed.
    void Invoke(std::string name, double delay, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

    // Copies of templates and of scene objects, named after the original followed by "(Clone)".
    GameObject* Instantiate(const TemplateRef& source);
    GameObject* Instantiate(const TemplateRef& source, Vec3 position, Quat rotation = {});
    GameObject* Instantiate(GameObject& original);
    GameObject* Instantiate(GameObject& original, Vec3 position, Quat rotation = {});
    void Remove(GameObject& object, double delay = 0);

private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enableNotified = false; // OnEnable delivered without a matching OnDisable
    bool removed = false;
    static constexpr unsigned char UpdateStep = 1;
    static constexpr unsigned char FixedUpdateStep = 2;
    unsigned char steps = UpdateStep | FixedUpdateStep; // the steps this component has its own of
};

} // namespace engine

#include "engine/core/GameObject.hpp"

template <class T> T* engine::Component::GetComponent() const {
    return owner->GetComponent<T>();
}
