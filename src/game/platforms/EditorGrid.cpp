#include "game/platforms/EditorGrid.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/HingeJoint.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/rules/EnemyReach.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace game {

namespace {
// Platforms and hazards that move their object (or, on an ancestor, its children); a snap would
// fight them. Enemies that walk, fly or hang say where they go through EnemyReach, and bodies that
// are not static move too.
constexpr std::array<std::string_view, 9> Movers{
    "Translate",        "TranslateControl", "RopeChainController", "SpringJointController", "BridgeControl",
    "BrigdeController", "RamieController",  "AxeController",       "AmazingMonster"};

// A rigidbody is judged by its body type alone. Other components count by class or by listed name,
// which must equal TypeName() exactly, so a renamed mover drops out of the check without a build
// error.
bool Moves(const engine::Component& component) {
    if (const auto* body = dynamic_cast<const engine::Rigidbody*>(&component)) {
        return body->bodyType != engine::Rigidbody::BodyType::Static;
    }
    return dynamic_cast<const EnemyReach*>(&component) != nullptr ||
           dynamic_cast<const engine::HingeJoint*>(&component) != nullptr ||
           std::find(Movers.begin(), Movers.end(), component.TypeName()) != Movers.end();
}
} // namespace

void EditorGrid::Fields(engine::FieldVisitor& v) {
    v.Field("cell_size", cell_size);
}

void EditorGrid::CheckPlacement(engine::PlacementCheck& check) const {
    // The negated comparison rejects zero, negative sizes and NaN, and isfinite adds infinity.
    if (!(cell_size > 0) || !std::isfinite(cell_size)) {
        check.Problem(Object(), "cell_size", "the grid's cell size must be a positive number");
    }
    for (const engine::Transform* t = &GetTransform(); t; t = t->Parent()) {
        const engine::GameObject& o = t->Object();
        for (const auto& component : o.Components()) {
            if (Moves(*component)) {
                const std::string where = &o == &Object() ? "" : " on its parent '" + o.Name() + "'";
                check.Problem(Object(), "",
                              "the grid snap is for objects that stand still, but its " +
                                  std::string(component->TypeName()) + where +
                                  " moves it: every frame the snap would pull it back");
                // The mover nearest to the object ends the climb, so there is at most one such
                // report for each grid.
                return;
            }
        }
    }
}

float EditorGrid::Snap(float value, float cell) {
    if (!(cell > 0) || !std::isfinite(cell)) {
        return value;
    }
    const double q = static_cast<double>(value) / cell;
    double whole = std::round(q);
    // std::round takes halves away from zero, so an exact half is rounded again through q / 2: 2.5
    // gives 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
    if (std::fabs(q - std::trunc(q)) == 0.5) {
        whole = 2 * std::round(q / 2);
    }
    return static_cast<float>(whole * cell);
}

void EditorGrid::Start() {
    x = 0;
    y = 0;
    z = 0;
}

void EditorGrid::Update() {
    engine::Transform& tf = GetTransform();
    const engine::Vec3 p = tf.Position();
    x = Snap(p.x, cell_size);
    y = Snap(p.y, cell_size);
    z = p.z;
    if (!(engine::Vec3{x, y, z} == p)) {
        tf.SetPosition({x, y, z});
    }
}

} // namespace game
