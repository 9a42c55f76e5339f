#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A bad art or animation file: names the file and the field so the author can find it.
class AssetError : public std::runtime_error {
public:
    AssetError(std::string fileName, std::string fieldName, const std::string& message)
        : std::runtime_error(fileName + ": " + (fieldName.empty() ? "" : fieldName + ": ") + message),
          file(std::move(fileName)), field(std::move(fieldName)) {}

    const std::string& File() const { return file; }
    const std::string& Field() const { return field; }

private:
    std::string file;
    std::string field;
};

} // namespace engine
