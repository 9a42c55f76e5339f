#include "game/platforms/LineRendererControl.hpp"

#include "game/rules/PlacementRules.hpp"

namespace game {

void LineRendererControl::Fields(engine::FieldVisitor& v) {
    v.Field("mat", mat);
    v.Field("posLine", posLine);
}

void LineRendererControl::CheckPlacement(engine::PlacementCheck& check) const {
    PlacementRules::Required(Object(), posLine, "posLine", check);
}

void LineRendererControl::FixedUpdate() {
    rope.Follow(Object(), mat, posLine);
}

engine::LineRenderer* LineRendererControl::createLine() {
    return rope.createLine(Object(), mat);
}

} // namespace game
