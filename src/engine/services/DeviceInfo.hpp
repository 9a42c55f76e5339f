#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace engine {

// What the game asks of the device about itself.
class DeviceInfo {
public:
    DeviceInfo(std::filesystem::path dataFolderPath, std::string versionText, std::string identifier)
        : dataFolder(std::move(dataFolderPath)), version(std::move(versionText)),
          applicationId(std::move(identifier)) {}

    // Where the game keeps its files between runs.
    const std::filesystem::path& DataFolder() const { return dataFolder; }
    // The build's version text, such as "1.0.3".
    const std::string& Version() const { return version; }
    // The identifier the application store knows the game by.
    const std::string& ApplicationId() const { return applicationId; }

private:
    std::filesystem::path dataFolder;
    std::string version;
    std::string applicationId;
};

} // namespace engine
