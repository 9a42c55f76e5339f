/*
 * Packs a list of problems into one exception whose message has one problem per line.
 */
#include "engine/scenes/SceneError.hpp"

namespace engine {

namespace {
std::string Join(const std::vector<std::string>& problems) {
    std::string out;
    for (const auto& p : problems) {
        if (!out.empty()) {
            out += "\n";
        }
        out += p;
    }
    return out;
}
} // namespace

// The base is built first, so Join reads the list before it is moved.
SceneError::SceneError(std::vector<std::string> list)
    : std::runtime_error(Join(list)), problems(std::move(list)) {}

} // namespace engine
