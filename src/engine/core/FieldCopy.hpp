#pragma once

#include "engine/core/FieldVisitor.hpp"

#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

// Copies the public fields of one component onto another of the same class. Object references
// found in `remap` (original → copy) are redirected, so a copied tree points at itself.
class FieldCopy {
public:
    using Remap = std::unordered_map<const GameObject*, GameObject*>;
    static void Copy(Component& from, Component& to, const Remap& remap);
};

} // namespace engine
