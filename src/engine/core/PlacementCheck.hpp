#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Scene;

// Collects what makes a placed component unusable (the level check), each problem naming the
// file, the object and the field, in the same form as the scene loader's errors.
class PlacementCheck {
public:
    PlacementCheck(std::string fileName, std::vector<std::string>& found)
        : file(std::move(fileName)), problems(found) {}

    // A problem of `object`'s `field` (empty when the object as a whole is at fault).
    void Problem(const GameObject& object, std::string_view field, std::string_view text);

    // Asks every component of every object in `scene` for its placement problems.
    void Run(const Scene& scene);

private:
    std::string file;
    std::vector<std::string>& problems;
};

} // namespace engine
