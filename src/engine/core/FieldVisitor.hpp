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

// Finds the component of the wanted type on an object; supplied by the typed overload below.
using ComponentPicker = Component* (*)(GameObject&);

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
    // A reference to a component on a scene object; `pick` finds it on the referenced object.
    virtual void ComponentField(std::string_view name, Component*& value, ComponentPicker pick,
                                std::string_view typeName) = 0;

    template <class T>
    requires std::derived_from<T, Component>
    void Field(std::string_view name, T*& value) {
        Component* slot = value;
        ComponentField(name, slot, &PickComponent<T>, T::TypeNameStatic());
        value = static_cast<T*>(slot);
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
