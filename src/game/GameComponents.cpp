#include "game/GameComponents.hpp"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& /*registry*/) {}

} // namespace game
