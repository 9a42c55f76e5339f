#pragma once

#include "engine/core/Component.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Component classes by their registered name, so scene data and copies can create them.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T> void Register() {
        Add(std::string(T::TypeNameStatic()), [] { return std::make_unique<T>(); });
    }
    void Add(std::string name, Factory factory) { factories[std::move(name)] = std::move(factory); }
    bool Has(std::string_view name) const { return factories.find(name) != factories.end(); }
    // Null when the name is not registered.
    std::unique_ptr<Component> Create(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory, std::less<>> factories;
};

} // namespace engine
