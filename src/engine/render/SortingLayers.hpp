#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The draw order of named sorting layers, back to front. A name not in the list sorts as "Default".
class SortingLayers {
public:
    SortingLayers();
    explicit SortingLayers(std::vector<std::string> names);

    int Index(std::string_view name) const;
    const std::vector<std::string>& Names() const { return names; }

private:
    std::vector<std::string> names;
    int defaultIndex = 0;
};

} // namespace engine
