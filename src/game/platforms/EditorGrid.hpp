#pragma once

#include "engine/core/Component.hpp"

namespace game {

// Keeps a still object on whole grid cells: every frame its x and y go to the nearest multiple of
// the cell size, a value halfway between two going to the even multiple.
class EditorGrid : public engine::Component {
public:
    FERNHOP_COMPONENT(EditorGrid)

    float cell_size = 1; // world units

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void Update() override;

    // `value` on the grid of `cell`: value / cell to the nearest whole number, halves to the even
    // one, times cell. A cell that is not a positive finite size leaves the value as it is.
    static float Snap(float value, float cell);

private:
    float x = 0;
    float y = 0;
    float z = 0;
};

} // namespace game
