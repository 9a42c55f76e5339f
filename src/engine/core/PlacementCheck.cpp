/*
 * Walks the components of a scene and hands itself to each one's CheckPlacement, which can report
 * back through Problem. Messages are appended to the caller's list, so several runs can share one.
 */
#include "engine/core/PlacementCheck.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

void PlacementCheck::Problem(const GameObject& object, std::string_view field, std::string_view text) {
    std::string out = file + ": object '" + object.Name() + "'";
    // With a field the text reads "a.json: object 'Door': field 'target': ..."; without one that
    // middle part is left out.
    if (!field.empty()) {
        out += ": field '" + std::string(field) + "'";
    }
    out += ": ";
    out += text;
    problems.push_back(std::move(out));
}

void PlacementCheck::Run(const Scene& scene) {
    for (const auto& object : scene.Objects()) {
        for (const auto& component : object->Components()) {
            component->CheckPlacement(*this);
        }
    }
}

} // namespace engine
