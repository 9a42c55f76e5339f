#include "game/platforms/SpringJointController.hpp"

#include "game/rules/PlacementRules.hpp"

namespace game {

void SpringJointController::Fields(engine::FieldVisitor& v) {
    v.Field("mat", mat);
    v.Field("posLine", posLine);
    v.Field("isNormal", isNormal);
    PathFields(v);
}

void SpringJointController::CheckPlacement(engine::PlacementCheck& check) const {
    PlacementRules::Required(Object(), posLine, "posLine", check);
    if (!isNormal) {
        CheckPath(check);
    }
}

void SpringJointController::Start() {
    if (!isNormal) {
        StartPath();
    }
}

void SpringJointController::FixedUpdate() {
    // Drawn before the path step, so the rope's lower end uses the position held on entering this
    // step.
    rope.Follow(Object(), mat, posLine);
    if (!isNormal) {
        StepPath();
    }
}

// Builds a line even if one already exists; later steps then follow the new one.
engine::LineRenderer* SpringJointController::createLine() {
    return rope.createLine(Object(), mat);
}

} // namespace game
