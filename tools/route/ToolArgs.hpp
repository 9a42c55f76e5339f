#pragma once

#include <optional>
#include <sstream>
#include <string>

namespace route {

// What the route finder and the jitter tool read from their command lines the same way.
class ToolArgs {
public:
    // The whole of `text` as a number of T; false, leaving `out` unspecified, when anything is left over.
    template <class T> static bool ParseNumber(const std::string& text, T& out) {
        std::istringstream in(text);
        in >> out;
        return in && in.peek() == std::char_traits<char>::eof();
    }

    // "Level7" plays as level 7, "LevelBoss3" (either spelling) as boss level -3, as the level map has
    // them; otherwise the name's trailing digits, or nothing without any.
    static std::optional<int> LevelNumberOf(const std::string& scene);
};

} // namespace route
