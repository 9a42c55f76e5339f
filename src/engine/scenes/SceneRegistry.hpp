#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Scene names to files, matched without regard to letter case ("Level1" and "level1" are one scene).
class SceneRegistry {
public:
    // Adds every scene file in the folder: *.scene.json by the name before ".scene.json",
    // and every other registered extension (Tiled maps) by the file's stem.
    void Scan(const std::filesystem::path& folder, const std::vector<std::string>& extensions);
    void Add(std::string name, std::filesystem::path file);
    std::optional<std::filesystem::path> Resolve(std::string_view name) const;
    // The name as first registered, for reports.
    std::optional<std::string> CanonicalName(std::string_view name) const;
    std::vector<std::string> Names() const;

    static std::string Fold(std::string_view name);

private:
    struct Entry {
        std::string name;
        std::filesystem::path file;
    };
    std::map<std::string, Entry> entries; // by folded name
};

} // namespace engine
