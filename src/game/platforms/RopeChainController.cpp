/*
 * Carries an object along a list of waypoints, placing it on each leg by the time elapsed since
 * the leg began. StartPath accepts or refuses the list and aims the first leg from the placed
 * position at waypoint 0; StepPath then moves the object and sets up the next leg on arrival. The
 * public overrides only forward to the protected helpers, so a derived class can run the path from
 * its own overrides.
 */
#include "game/platforms/RopeChainController.hpp"

#include "engine/core/PlacementCheck.hpp"

#include <algorithm>
#include <string>

namespace game {

namespace {
constexpr float CoincideSqr = 1e-10f; // squared world units: positions this close are the same
constexpr std::size_t MinPoints = 2;  // a path goes between at least two waypoints
} // namespace

void RopeChainController::Fields(engine::FieldVisitor& v) {
    PathFields(v);
}

void RopeChainController::CheckPlacement(engine::PlacementCheck& check) const {
    CheckPath(check);
}

void RopeChainController::Start() {
    StartPath();
}

void RopeChainController::FixedUpdate() {
    StepPath();
}

void RopeChainController::PathFields(engine::FieldVisitor& v) {
    v.Field("listPoint", listPoint);
    v.Field("duration", duration);
}

void RopeChainController::CheckPath(engine::PlacementCheck& check) const {
    if (listPoint.size() < MinPoints) {
        check.Problem(Object(), "listPoint",
                      "a path needs at least two waypoints, it has " + std::to_string(listPoint.size()));
    }
    for (std::size_t i = 0; i < listPoint.size(); ++i) {
        if (!listPoint[i]) {
            check.Problem(Object(), "listPoint", "waypoint " + std::to_string(i) + " is not set");
        }
    }
    // Negated so that a NaN duration is reported too.
    if (!(duration > 0)) {
        check.Problem(Object(), "duration", "a leg must last more than 0 seconds");
    }
}

void RopeChainController::StartPath() {
    // The walk below steps past the ends of a shorter list; such a path is left standing.
    pathReady = listPoint.size() >= MinPoints && duration > 0 &&
                std::none_of(listPoint.begin(), listPoint.end(), [](auto* p) { return p == nullptr; });
    if (!pathReady) {
        return;
    }
    startPoint = GetTransform().Position();
    indexPoint = 0;
    endPoint = listPoint[0]->GetTransform().Position();
    startTime = GetTime().time;
}

void RopeChainController::StepPath() {
    if (!pathReady) {
        return;
    }
    engine::Transform& tf = GetTransform();
    // With a duration of 1.5 s, 0.75 s into the leg gives 0.5, halfway. The clamp makes a late
    // step land on the end point instead of beyond it, which the arrival test below relies on.
    float t = engine::Clamp(static_cast<float>((GetTime().time - startTime) / duration), 0, 1);
    tf.SetPosition(startPoint + (endPoint - startPoint) * t);
    if ((tf.Position() - endPoint).SqrMagnitude() >= CoincideSqr) {
        return;
    }
    // The direction is settled before the index moves, which keeps the index inside the list:
    // three waypoints are visited as 0, 1, 2, 1, 0.
    if (indexPoint == 0) {
        direction = 1;
    }
    if (indexPoint + 1 == static_cast<int>(listPoint.size())) {
        direction = -1;
    }
    // The old end must be copied before endPoint is overwritten, or the new leg would have no
    // length.
    startPoint = endPoint;
    indexPoint += direction;
    startTime = GetTime().time;
    endPoint = listPoint[static_cast<std::size_t>(indexPoint)]->GetTransform().Position();
}

} // namespace game
