#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Bad scene or template data. Each problem names the file, the object and the field.
class SceneError : public std::runtime_error {
public:
    explicit SceneError(std::vector<std::string> problems);
    const std::vector<std::string>& Problems() const { return problems; }

private:
    std::vector<std::string> problems;
};

} // namespace engine
