#include "ToolArgs.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace route {

std::optional<int> ToolArgs::LevelNumberOf(const std::string& scene) {
    std::size_t i = scene.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(scene[i - 1]))) {
        --i;
    }
    int value = 0;
    if (i == scene.size() ||
        std::from_chars(scene.data() + i, scene.data() + scene.size(), value).ec != std::errc()) {
        return std::nullopt;
    }
    std::string lower = scene;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.starts_with("levelboss") ? -value : value;
}

} // namespace route
