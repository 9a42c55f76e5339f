#include "game/blocks/HudIcon.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/UiElement.hpp"

namespace game {

namespace {
constexpr float StartSpeed = 1.5f;    // flight speed factor before the flight speeds up
constexpr float SpeedGrowth = 10;     // flight speed factor gained per second of flight
constexpr float ArrivalMargin = 0.4f; // units below and left of the icon that count as arrived
} // namespace

engine::Vec3 HudIcon::WorldPosition(const engine::GameObject& icon) {
    if (auto* element = icon.GetComponent<engine::UiElement>()) {
        const engine::ScreenRect& rect = element->Rect();
        engine::Camera* camera = engine::Camera::Main(icon.GetScene());
        // A rect with neither width nor height counts as not laid out, so the icon's own position
        // is used.
        if (camera && (rect.w > 0 || rect.h > 0)) {
            engine::Vec3 world = camera->ScreenToWorld(rect.Center());
            return {world.x, world.y, 0};
        }
    }
    return icon.GetTransform().Position();
}

bool HudIcon::FlyStep(engine::Transform& item, const engine::GameObject& icon, float dt, float& speed,
                      float& distanceX, float& distanceY) {
    speed += SpeedGrowth * dt;
    engine::Vec3 target = WorldPosition(icon);
    engine::Vec3 at = item.Position();
    distanceX = target.x - at.x;
    distanceY = target.y - at.y;
    item.SetPosition(at + engine::Vec3{distanceX, distanceY, 0} * (dt * speed));
    at = item.Position();
    if (at.y >= target.y - ArrivalMargin && at.x >= target.x - ArrivalMargin) {
        speed = StartSpeed;
        return true;
    }
    return false;
}

} // namespace game
