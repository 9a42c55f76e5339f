#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
class TemplateLibrary;
} // namespace engine

namespace tiled {

// Tiled's custom types for the game, as its Custom Types Editor exports them:
//   - every component class as a class type used as a property, its members the fields Tiled can
//     hold (bool, int, float, string and template names) with the component's own defaults;
//   - every template as a class type used for objects, one member per component of its root, whose
//     value is what the template sets there.
// A designer sets an object's class to a template's name and sees its components' fields; the level
// importer reads an edited member as that component's field. Lists, vectors, colours and references
// have no place in a Tiled class member and stay "Component.field" properties.
nlohmann::json PropertyTypes(const engine::ComponentRegistry& registry, engine::TemplateLibrary& templates,
                             std::vector<std::string>& problems);

// The Tiled project: `existing` (or a fresh one) with its "propertyTypes" replaced.
nlohmann::json Project(nlohmann::json existing, const nlohmann::json& propertyTypes);

} // namespace tiled
