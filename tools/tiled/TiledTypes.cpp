/*
 * Turns the engine's component registry and templates into the JSON that Tiled reads as custom
 * types. PropertyTypes first creates one instance of each component and lets a MemberList visit
 * its fields, which gives the defaults and a table of field types. It then walks the templates and
 * uses that table to keep the values Tiled can show. Project puts the finished list into a project
 * file's JSON. Bad templates are reported through `problems` and skipped, so one mistake does not
 * stop the rest.
 */
#include "TiledTypes.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/FieldVisitor.hpp"
#include "engine/scenes/TemplateLibrary.hpp"

#include <map>

namespace tiled {

namespace {

using nlohmann::json;

constexpr const char* ComponentColour = "#ff7f8c8d"; // how Tiled marks property-only classes
constexpr const char* TemplateColour = "#ff3aa655";  // how Tiled draws objects of a template class

// The fields of one component that Tiled can hold, in the component's own order.
class MemberList final : public engine::FieldVisitor {
public:
    void Field(std::string_view name, bool& v) override { Add(name, "bool", v); }
    void Field(std::string_view name, int& v) override { Add(name, "int", v); }
    void Field(std::string_view name, float& v) override { Add(name, "float", v); }
    void Field(std::string_view name, std::string& v) override { Add(name, "string", v); }
    // A template reference is stored as its plain name, so the designer edits it as text.
    void Field(std::string_view name, engine::TemplateRef& v) override { Add(name, "string", v.name); }
    // The empty overloads leave a field out of both `members` and `types`, so template values for
    // it are dropped later too.
    void Field(std::string_view, engine::Vec2&) override {}
    void Field(std::string_view, engine::Vec3&) override {}
    void Field(std::string_view, engine::Color&) override {}
    void Field(std::string_view, std::vector<float>&) override {}
    void Field(std::string_view, std::vector<engine::Vec3>&) override {}
    void Field(std::string_view, std::vector<std::string>&) override {}
    void Field(std::string_view, engine::GameObject*&) override {}
    void Field(std::string_view, std::vector<engine::GameObject*>&) override {}
    void ComponentField(std::string_view, const engine::ComponentSlot&) override {}

    json members = json::array();
    std::map<std::string, std::string> types; // field → Tiled type

private:
    // The visitor passes the field's current value, which is the default when the component has
    // just been created.
    void Add(std::string_view name, const char* type, const json& value) {
        members.push_back({{"name", std::string(name)}, {"type", type}, {"value", value}});
        types[std::string(name)] = type;
    }
};

// A template's value for a member, if it is one Tiled can show for that member's type.
bool Fits(const json& value, const std::string& type) {
    if (type == "bool") {
        return value.is_boolean();
    }
    if (type == "int") {
        return value.is_number_integer();
    }
    if (type == "float") {
        return value.is_number();
    }
    return value.is_string();
}

} // namespace

json PropertyTypes(const engine::ComponentRegistry& registry, engine::TemplateLibrary& templates,
                   std::vector<std::string>& problems) {
    json types = json::array();
    // Ids run on from the components into the templates, so a new component shifts the id of each
    // type after it.
    int id = 1;
    std::map<std::string, std::map<std::string, std::string>> fieldTypes; // component → field → type
    for (const std::string& name : registry.Names()) {
        std::unique_ptr<engine::Component> component = registry.Create(name);
        MemberList list;
        component->Fields(list);
        fieldTypes[name] = list.types;
        types.push_back({{"id", id++},
                         {"name", name},
                         {"type", "class"},
                         {"useAs", {"property"}},
                         {"color", ComponentColour},
                         {"drawFill", true},
                         {"members", list.members}});
    }
    for (const std::string& name : templates.Names()) {
        std::string error;
        const engine::TemplateLibrary::Entry* entry = templates.Find(name, error);
        if (!entry) {
            // No id is used up here, because the counter moves only when a type is added.
            problems.push_back(error);
            continue;
        }
        json members = json::array();
        const json components = entry->doc->value("components", json::array());
        // A "components" value that is not an array is treated as empty, so the template still
        // gets a type, without members.
        for (const json& c : components.is_array() ? components : json::array()) {
            // An entry that is not an object gets an empty type name and is then reported as
            // unknown below.
            const std::string type = c.is_object() ? c.value("type", std::string{}) : std::string{};
            auto known = fieldTypes.find(type);
            if (known == fieldTypes.end()) {
                problems.push_back(entry->file + ": a component of unknown type '" + type + "'");
                continue;
            }
            // Starts as an object so that a component with no usable values is written as {} and
            // not null.
            json value = json::object();
            for (const auto& [field, fieldType] : known->second) {
                // A key that is absent or of the wrong kind is left out without a report: 2.5 for
                // an int field does not appear in the value.
                if (auto it = c.find(field); it != c.end() && Fits(*it, fieldType)) {
                    value[field] = *it;
                }
            }
            // propertyType refers by name to the component class added in the first loop.
            members.push_back({{"name", type}, {"type", "class"}, {"propertyType", type}, {"value", value}});
        }
        types.push_back({{"id", id++},
                         {"name", name},
                         {"type", "class"},
                         {"useAs", {"object"}},
                         {"color", TemplateColour},
                         {"drawFill", true},
                         {"members", members}});
    }
    return types;
}

json Project(json existing, const json& propertyTypes) {
    // This covers both a missing project file, where main passes null, and one that failed to
    // parse, where it passes a discarded value.
    if (!existing.is_object()) {
        existing = {{"automappingRulesFile", ""},
                    {"commands", json::array()},
                    {"compatibilityVersion", 1100},
                    {"extensionsPath", "extensions"},
                    {"folders", {"."}}};
    }
    // Other settings in the project, such as its folders and commands, are kept as they were.
    existing["propertyTypes"] = propertyTypes;
    return existing;
}

} // namespace tiled
