#include "game/rules/RopeLine.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/LineRenderer.hpp"

#include <string>

namespace game {

namespace {
constexpr const char* LineName = "Line";
constexpr const char* LineTag = "Line";
constexpr int LineOrder = 0;
constexpr int LinePoints = 2;
constexpr float Width = 0.05f;  // world units, at both ends
constexpr float EndRise = 0.2f; // world units the line ends above its owner's origin
} // namespace

engine::LineRenderer* RopeLine::createLine(engine::GameObject& owner, engine::Color mat,
                                           std::string_view sortingLayer) {
    engine::GameObject& line = owner.GetScene().CreateObject(LineName);
    lineRenderer = line.AddComponent<engine::LineRenderer>();
    lineObject = &line;
    lineId = line.Id();
    line.SetTag(LineTag);
    line.SetParent(&owner);
    for (engine::GameObject* other : owner.GetScene().FindAllWithTag(LineTag)) {
        if (auto* r = other->GetComponent<engine::LineRenderer>()) {
            r->sortingLayer = std::string(sortingLayer);
            r->orderInLayer = LineOrder;
        }
    }
    lineRenderer->color = mat;
    lineRenderer->SetPositionCount(LinePoints);
    lineRenderer->width = Width;
    lineRenderer->useWorldSpace = true;
    return lineRenderer;
}

engine::LineRenderer* RopeLine::Line(const engine::GameObject& owner) const {
    if (!lineObject) {
        return nullptr;
    }
    // Removing the line (or the scene taking it) frees it; only a live child with its id is it.
    for (const engine::Transform* child : owner.GetTransform().Children()) {
        const engine::GameObject& o = child->Object();
        if (&o == lineObject && o.Id() == lineId && !o.Removed()) {
            return lineRenderer;
        }
    }
    return nullptr;
}

void RopeLine::Follow(engine::GameObject& owner, engine::Color mat, const engine::GameObject* posLine,
                      std::string_view sortingLayer) {
    engine::LineRenderer* line = Line(owner);
    if (!line) {
        line = createLine(owner, mat, sortingLayer);
    }
    Span(*line, owner, posLine);
}

void RopeLine::Span(engine::LineRenderer& line, const engine::GameObject& owner,
                    const engine::GameObject* posLine) {
    if (posLine) {
        line.SetPosition(0, posLine->GetTransform().Position());
    }
    line.SetPosition(1, owner.GetTransform().Position() + engine::Vec3{0, EndRise, 0});
}

void RopeLine::Remove(engine::GameObject& owner) {
    if (Line(owner)) {
        owner.GetScene().Remove(*lineObject);
    }
    lineObject = nullptr;
    lineRenderer = nullptr;
    lineId = 0;
}

} // namespace game
