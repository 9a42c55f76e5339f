/*
 * Keeps a map from lower-cased scene names to the name as given and its file. Scan fills it
 * through Add, and lookups fold their argument the same way, so letter case does not matter on
 * either side.
 */
#include "engine/scenes/SceneRegistry.hpp"

#include <algorithm>
#include <cctype>

namespace engine {

std::string SceneRegistry::Fold(std::string_view name) {
    std::string out(name);
    // Taken as unsigned char because tolower is undefined for negative values, which a plain char
    // may hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void SceneRegistry::Add(std::string name, std::filesystem::path file) {
    // The key is made before `name` is moved from. A name that folds to an existing key replaces
    // that entry.
    std::string key = Fold(name);
    entries[key] = Entry{std::move(name), std::move(file)};
}

void SceneRegistry::Scan(const std::filesystem::path& folder, const std::vector<std::string>& extensions) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.is_regular_file()) {
            files.push_back(e.path());
        }
    }
    // Directory order is unspecified; sorting settles which file wins a shared name. Of
    // "A.scene.json" and "A.tmj" the later, "A.tmj", stays.
    std::sort(files.begin(), files.end());
    constexpr std::string_view sceneSuffix = ".scene.json";
    for (const auto& f : files) {
        std::string file = f.filename().string();
        // Tested before the extension, since the stem of "a.scene.json" would be "a.scene".
        if (file.size() > sceneSuffix.size() && file.ends_with(sceneSuffix)) {
            Add(file.substr(0, file.size() - sceneSuffix.size()), f);
            continue;
        }
        if (std::find(extensions.begin(), extensions.end(), f.extension().string()) != extensions.end()) {
            Add(f.stem().string(), f);
        }
    }
}

std::optional<std::filesystem::path> SceneRegistry::Resolve(std::string_view name) const {
    auto it = entries.find(Fold(name));
    if (it == entries.end()) {
        return std::nullopt;
    }
    return it->second.file;
}

std::optional<std::string> SceneRegistry::CanonicalName(std::string_view name) const {
    auto it = entries.find(Fold(name));
    if (it == entries.end()) {
        return std::nullopt;
    }
    return it->second.name;
}

std::vector<std::string> SceneRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [key, e] : entries) {
        out.push_back(e.name);
    }
    return out;
}

} // namespace engine
