#pragma once

#include "engine/render/Renderer.hpp"

#include <string>
#include <vector>

namespace engine {

// A flat line through a list of points (two, for a rope), in world space or the object's own.
class LineRenderer : public Renderer {
public:
    FERNHOP_COMPONENT(LineRenderer)

    std::vector<Vec3> positions{Vec3{}, Vec3{}};
    float width = 0.1f; // world units
    Color color;
    bool useWorldSpace = true;
    std::string sortingLayer = "Default";
    int orderInLayer = 0;

    void Fields(FieldVisitor& visitor) override;
    void Submit(DrawQueue& queue) override;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    // Grows the list when `index` is past its end.
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
};

} // namespace engine
