#include "engine/render/SortingLayers.hpp"

#include <algorithm>

namespace engine {

SortingLayers::SortingLayers()
    : SortingLayers({"Background", "Far", "Default", "Ground", "Items", "Player", "Enemies", "Foreground",
                     "Control", "Effects", std::string(OverScreen)}) {}

SortingLayers::SortingLayers(std::vector<std::string> layerNames) : names(std::move(layerNames)) {
    auto it = std::find(names.begin(), names.end(), "Default");
    if (it == names.end()) {
        // Unknown names need a home: without "Default" in the list they draw behind everything.
        names.insert(names.begin(), "Default");
        it = names.begin();
    }
    defaultIndex = static_cast<int>(it - names.begin());
    firstOverScreen = static_cast<int>(std::find(names.begin(), names.end(), OverScreen) - names.begin());
}

int SortingLayers::Index(std::string_view name) const {
    // The first match wins, so a duplicate name later in the list is never returned.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return defaultIndex;
}

} // namespace engine
