#pragma once

#include "engine/core/MethodList.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One call a button makes, written in scene data as
//
//   [target ":"] [Component "."] Method ["(" argument ")"]
//
// e.g. `GameController: GameController.Replay`, `LevelManager: LevelClick("7")`, `SetCount(3)`.
// The target is a scene object's name (the button's own object when left out); without a component
// the first component of the target that has the method is called. The argument is an integer,
// a number with a decimal point, or text (quoted, or a bare word).
struct UiBinding {
    std::string target;
    std::string component;
    std::string method;
    MethodArg argument;

    // Nothing, with `error` saying what is wrong, for text that is not a binding.
    static std::optional<UiBinding> Parse(std::string_view text, std::string& error);
};

} // namespace engine
