#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class Camera;
}

namespace game {

class LevelHero;

// On the level's main camera: follows the hero with separate smoothing per axis inside the level's
// bounds, zooms in while the player gives no input and back out when he does, and shakes on request.
class CameraFollow : public engine::Component {
public:
    FERNHOP_COMPONENT(CameraFollow)

    engine::Vec2 velocity;     // the smoothing rate of each axis
    float smoothtimeX = 0.05f; // s
    float smoothTimeY = 0.3f;  // s
    engine::GameObject* player = nullptr;
    LevelHero* playerControl = nullptr;
    float camSizeMin = 4.2f; // world units of half view height
    float increment = 0.4f;  // world units per zoom step
    float timeLerp = 1;
    float shakeIntensity = 0; // s of shaking left
    engine::Vec3 originalPos;
    bool isZoomIn = false;
    bool isZoomOut = false;
    float timeToZoom = 2; // s without input before zooming in
    float maxX = 0;
    float minX = -1.07f;
    float minY = 0;     // 0 stands for the default floor
    float maxY = 1e6f;  // world units: the view's centre never rises above it (a boss arena's ceiling)

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Two seconds of shaking from now.
    void Shake();
    void ZoomIn();
    void ZoomOut();

private:
    engine::Camera* ViewCamera() const;
    // Moves the camera height `y` the least that brings the hero at `hero` wholly into view.
    void KeepInView(engine::Vec3 hero, float& y) const;
    // The level's bounds: the leftmost, lowest and rightmost camera positions, in that order.
    void ClampToBounds(float& x, float& y) const;

    engine::Camera* camera = nullptr;
};

} // namespace game
