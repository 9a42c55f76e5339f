/*
 * Creates components through a map of factories; the names it lists come out sorted, because the
 * map is ordered by key.
 */
#include "engine/core/ComponentRegistry.hpp"

namespace engine {

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    auto it = factories.find(name);
    return it == factories.end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, factory] : factories) {
        out.push_back(name);
    }
    return out;
}

} // namespace engine
