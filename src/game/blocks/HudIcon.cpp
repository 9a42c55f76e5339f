/*
 * Converts a HUD icon's place on the screen into a point in the level, with its own position as
 * the fallback.
 */
#include "game/blocks/HudIcon.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/UiElement.hpp"

namespace game {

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

} // namespace game
