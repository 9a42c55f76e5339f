/*
 * Maps between the world and the logical screen by building a CameraView from the object's
 * position and the camera's size on each call, so nothing is cached and a moved camera takes
 * effect at once.
 */
#include "engine/render/Camera.hpp"

#include "engine/core/Scene.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine {

void Camera::Fields(FieldVisitor& visitor) {
    visitor.Field("orthographicSize", orthographicSize);
    visitor.Field("backgroundColor", backgroundColor);
}

CameraView Camera::View() const {
    CameraView view;
    view.centre = GetTransform().Position().XY();
    view.orthographicSize = orthographicSize;
    if (const RenderSystem* render = Context().render) {
        view.width = render->LogicalWidth();
        view.height = render->LogicalHeight();
    }
    return view;
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    return View().WorldToScreen(world.XY());
}

// The view is flat, so depth is lost: the result lies at z = 0 whatever depth was projected.
Vec3 Camera::ScreenToWorld(Vec2 screen) const {
    return Vec3{View().ScreenToWorld(screen), 0};
}

float Camera::Aspect() const {
    return View().Aspect();
}

Camera* Camera::Main(const Scene& scene) {
    for (Camera* c : scene.FindObjectsOfType<Camera>()) {
        if (c->Enabled()) {
            return c;
        }
    }
    return nullptr;
}

} // namespace engine
