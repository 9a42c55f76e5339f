#pragma once

#include "engine/core/EngineContext.hpp"
#include "engine/scenes/TemplateLibrary.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

// Builds scene objects from data: scene documents and templates. Every problem names the file,
// the object and the field; nothing is thrown half-way, so a check run sees them all.
//
// An object: {"name", "tag", "layer", "active", "position": [x, y(, z)], "rotation": degrees about z
// or [x, y, z] degrees, "scale": [x, y(, z)], "template": "Name", "components": [{"type": "T",
// "enabled": bool, field: value...}], "fields": {"T": {field: value}} (overrides on a template's
// components), "children": [objects]}.
// An object may carry an "id" (a text, unique in the document); "#id" refers to it whatever its name.
// A reference is a path of object names: "./a/b" from the object itself, then from the template's root,
// then from any object of the scene by its first name; null or "" leaves it empty.
class SceneLoader : public ObjectFactory {
public:
    SceneLoader(EngineContext& engineContext, TemplateLibrary& library)
        : context(&engineContext), templates(&library) {}

    // Builds the document's "objects" into the scene and wakes them. Returns the problems found.
    std::vector<std::string> Build(Scene& scene, const nlohmann::json& doc, const std::string& file);
    // A copy of a template, named after it followed by "(Clone)", awake. Problems go to `problems`.
    GameObject* BuildTemplate(Scene& scene, const std::string& name, std::vector<std::string>& problems);

    GameObject* InstantiateTemplate(Scene& scene, const std::string& name) override;

    TemplateLibrary& Templates() { return *templates; }

private:
    struct Build;
    EngineContext* context;
    TemplateLibrary* templates;
};

} // namespace engine
