/*
 * Moves a crusher between two heights by translating it every frame and flipping a direction sign
 * at each end. Reaching the top sets a slower speed and raises minY, so the same turning code also
 * makes the tremble, until a delayed DelayTop puts both back. Start has to save the scene's minY
 * in tmp before that, because the field itself is overwritten.
 */
#include "game/platforms/RamieController.hpp"

#include "engine/core/MethodList.hpp"
#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Collider.hpp"
#include "game/level/GameController.hpp"

#include <algorithm>

namespace game {

namespace {
constexpr float Pace = 0.5f;         // units per second, rising and sinking
constexpr float TremblePace = 0.3f;  // units per second, at the top
constexpr float TrembleDepth = 0.1f; // units below maxY the tremble reaches
constexpr double TrembleTime = 1.5;  // s from an arrival at the top to DelayTop
constexpr const char* RamieTag = "Ramie";
} // namespace

void RamieController::Fields(engine::FieldVisitor& v) {
    v.Field("minY", minY);
    v.Field("maxY", maxY);
}

void RamieController::Methods(engine::MethodList& m) {
    m.Add("DelayTop", [this] { DelayTop(); });
}

void RamieController::CheckPlacement(engine::PlacementCheck& check) const {
    if (minY + TrembleDepth >= maxY) {
        check.Problem(Object(), "minY",
                      "minY must lie more than 0.1 below maxY, or the crusher only trembles");
    }
    if (!Object().CompareTag(RamieTag)) {
        check.Problem(Object(), "", "the crusher must be tagged \"Ramie\", or it never kills the hero");
    }
    bool solid = false;
    for (const auto& component : Object().Components()) {
        const auto* collider = dynamic_cast<const engine::Collider*>(component.get());
        solid = solid || (collider && !collider->IsTrigger());
    }
    if (!solid) {
        check.Problem(Object(), "", "has no solid collider, so the hero never touches it");
    }
    // The flow controller puts its "ramie" beside the checkpoint on every respawn: a crusher moved
    // there leaves its shaft and lands on the hero coming back.
    for (const GameController* control : GetScene().FindObjectsOfType<GameController>(true)) {
        if (control->ramie == &Object()) {
            check.Problem(control->Object(), "ramie",
                          "points at the crusher '" + Object().Name() +
                              "', which a respawn would move beside the checkpoint: leave it empty");
        }
    }
}

// Moves the bottom and top edges of the body's box by the distance from the present height to each
// end: at y = 3 with heights 1 and 5, the bottom drops by 2 and the top rises by 2. Taking min and
// max keeps the box upright even if the two heights are swapped.
std::vector<EnemyReach::Box> RamieController::Reach() const {
    Box body = BodyBox(Object());
    const float y = GetTransform().Position().y;
    body.min.y += std::min(minY, maxY) - y;
    body.max.y += std::max(minY, maxY) - y;
    return {body};
}

void RamieController::Start() {
    tmp = minY;
}

void RamieController::Update() {
    engine::Transform& tf = GetTransform();
    engine::Vec3 p = tf.Position();
    // The last step may have overshot an end. Without this pull back, a shorter next step could
    // leave the crusher still outside, and the sign would flip again and hold it there.
    const float held = engine::Clamp(p.y, minY, maxY);
    if (held != p.y) {
        tf.SetPosition(engine::Vec3{p.x, held, p.z});
    }
    const float dt = static_cast<float>(GetTime().deltaTime);
    tf.Translate({0, speed * dt * static_cast<float>(directionY), 0}, engine::Space::Self);
    const float y = tf.Position().y;
    if (y <= minY) {
        directionY = -directionY;
    }
    if (y >= maxY) {
        speed = TremblePace;
        directionY = -directionY;
        // The raised floor turns the crusher after 0.1 units. Down and back at 0.3 units per
        // second takes about 0.67 s, so it can touch the top again before DelayTop runs.
        minY = maxY - TrembleDepth;
        Invoke("DelayTop", TrembleTime, [this] { DelayTop(); });
    }
}

void RamieController::DelayTop() {
    speed = Pace;
    minY = tmp;
}

} // namespace game
