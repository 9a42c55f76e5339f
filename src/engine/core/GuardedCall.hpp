#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

#include <exception>
#include <string>

namespace engine {

// A component's fault must not take the whole game down: log it and go on. Every lifecycle call
// the engine makes on a component goes through here.
template <class F> void GuardedCall(Log& log, const Component& c, const char* phase, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        log.Error(std::string(c.TypeName()) + "." + phase + " on '" + c.Object().Name() +
                  "' failed: " + e.what());
    } catch (...) {
        log.Error(std::string(c.TypeName()) + "." + phase + " on '" + c.Object().Name() +
                  "' failed with an unknown exception");
    }
}

} // namespace engine
