#pragma once

#include "engine/core/Math.hpp"

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class GameObject;

// The name of a template (assets/templates/<name>.json) that code copies at run time.
struct TemplateRef {
    std::string name;
    bool Empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// How to read, write and find a typed component reference (`T*` for some component class T);
// supplied by the typed overload below, so visitors can keep the slot and fill it in later.
struct ComponentSlot {
    void* address = nullptr;
    Component* (*get)(void* address) = nullptr;
    void (*set)(void* address, Component* value) = nullptr;
    Component* (*pick)(GameObject& object) = nullptr; // the component of the slot's type on an object
    std::string_view typeName;

    Component* Get() const { return get(address); }
    void Set(Component* value) const { set(address, value); }
};

// A component lists its public fields by name through this visitor, so scene data can set them,
// copies can carry them and tools can print them. One visitor type per use (load, copy, dump).
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, int& value) = 0;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, std::string& value) = 0;
    virtual void Field(std::string_view name, Vec2& value) = 0;
    virtual void Field(std::string_view name, Vec3& value) = 0;
    virtual void Field(std::string_view name, Color& value) = 0;
    virtual void Field(std::string_view name, TemplateRef& value) = 0;
    virtual void Field(std::string_view name, std::vector<float>& value) = 0;
    virtual void Field(std::string_view name, std::vector<Vec3>& value) = 0;
    virtual void Field(std::string_view name, std::vector<std::string>& value) = 0;
    // A reference to a scene object.
    virtual void Field(std::string_view name, GameObject*& value) = 0;
    virtual void Field(std::string_view name, std::vector<GameObject*>& value) = 0;
    // A reference to a component on a scene object.
    virtual void ComponentField(std::string_view name, const ComponentSlot& slot) = 0;

    template <class T>
    requires std::derived_from<T, Component>
    void Field(std::string_view name, T*& value) {
        ComponentSlot slot;
        slot.address = &value;
        slot.get = [](void* a) -> Component* { return *static_cast<T**>(a); };
        slot.set = [](void* a, Component* c) { *static_cast<T**>(a) = static_cast<T*>(c); };
        slot.pick = &PickComponent<T>;
        slot.typeName = T::TypeNameStatic();
        ComponentField(name, slot);
    }

    template <class E>
    requires std::is_enum_v<E>
    void Field(std::string_view name, E& value) {
        int v = static_cast<int>(value);
        Field(name, v);
        value = static_cast<E>(v);
    }

private:
    template <class T> static Component* PickComponent(GameObject& object);
};

} // namespace engine

#include "engine/core/GameObject.hpp"

template <class T> engine::Component* engine::FieldVisitor::PickComponent(GameObject& object) {
    return object.GetComponent<T>();
}
