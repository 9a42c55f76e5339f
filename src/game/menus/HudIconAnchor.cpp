/*
 * Keeps an object's world position under the centre of its own UI element, recomputed on every
 * update so it follows camera and layout changes.
 */
#include "game/menus/HudIconAnchor.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/UiElement.hpp"

namespace game {

void HudIconAnchor::Start() {
    Follow();
}

void HudIconAnchor::Update() {
    Follow();
}

void HudIconAnchor::Follow() {
    const auto* element = GetComponent<engine::UiElement>();
    const engine::Camera* camera = engine::Camera::Main(GetScene());
    if (!element || !camera) {
        return;
    }
    const engine::ScreenRect& r = element->Rect();
    // Half the size is added to reach the centre: x 100 with width 40 gives 120.
    engine::Vec3 world = camera->ScreenToWorld({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    GetTransform().SetPosition({world.x, world.y, 0});
}

} // namespace game
