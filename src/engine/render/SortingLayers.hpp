#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The draw order of named sorting layers, back to front. A name not in the list sorts as "Default".
// The layer "OverScreen", when listed, and any after it are drawn after the screen overlay: what flies
// from the world onto the HUD stays in sight until it arrives.
class SortingLayers {
public:
    static constexpr std::string_view OverScreen = "OverScreen";

    SortingLayers();
    explicit SortingLayers(std::vector<std::string> names);

    int Index(std::string_view name) const;
    // The index of "OverScreen", or one past the last layer when it is not listed.
    int FirstOverScreen() const { return firstOverScreen; }
    const std::vector<std::string>& Names() const { return names; }

private:
    std::vector<std::string> names;
    int defaultIndex = 0;
    int firstOverScreen = 0;
};

} // namespace engine
