/*
 * Hands seven component types, the camera and the animator among them, to the registry it is
 * given. A component added to this module needs its header included here and its own Register line
 * to be part of this call.
 */
#include "engine/render/RenderComponents.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/ParallaxLayer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<SpriteRenderer>();
    registry.Register<Camera>();
    registry.Register<LineRenderer>();
    registry.Register<ParticleSystem>();
    registry.Register<TextRenderer>();
    registry.Register<ParallaxLayer>();
    registry.Register<Animator>();
}

} // namespace engine
