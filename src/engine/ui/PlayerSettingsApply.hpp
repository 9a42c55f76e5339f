#pragma once

#include "engine/core/EngineContext.hpp"
#include "engine/store/PlayerSettings.hpp"

namespace engine {

// Puts the player's settings into effect: the effects and music volumes, the touch buttons' style,
// and full screen (where there is a window). The window's remembered size is read at start only.
void ApplyPlayerSettings(EngineContext& context, const PlayerSettings& settings);

} // namespace engine
