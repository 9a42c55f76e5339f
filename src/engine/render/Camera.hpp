#pragma once

#include "engine/core/Component.hpp"
#include "engine/render/CameraView.hpp"

namespace engine {

// An orthographic 2D camera: the view's centre is the object's position and `orthographicSize`
// world units span half the view's height. The first enabled camera draws the world.
class Camera : public Component {
public:
    FERNHOP_COMPONENT(Camera)

    float orthographicSize = 5;
    Color backgroundColor{0.42f, 0.68f, 0.93f, 1};

    void Fields(FieldVisitor& visitor) override;

    // The view onto the logical screen (1280x720 when no render system runs).
    CameraView View() const;
    // Logical screen pixels, origin top left, y down.
    Vec2 WorldToScreen(Vec3 world) const;
    Vec3 ScreenToWorld(Vec2 screen) const;
    // Width over height of the view.
    float Aspect() const;

    // The first active, enabled camera of the scene, or null.
    static Camera* Main(const Scene& scene);
};

} // namespace engine
