#include "engine/scenes/TemplateLibrary.hpp"

#include "engine/core/DataLimits.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

void TemplateLibrary::Add(const std::string& name, nlohmann::json doc, std::string file) {
    cache[name] = Entry{std::make_shared<const nlohmann::json>(std::move(doc)),
                        file.empty() ? "<template " + name + ">" : std::move(file)};
}

const TemplateLibrary::Entry* TemplateLibrary::Find(const std::string& name, std::string& error) {
    auto it = cache.find(name);
    if (it != cache.end()) {
        return &it->second;
    }
    // Template names are plain names: nothing that walks out of the folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos) {
        error = "bad template name '" + name + "'";
        return nullptr;
    }
    std::filesystem::path file = folder / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        error = "no template '" + name + "' (" + file.string() + ")";
        return nullptr;
    }
    std::optional<std::string> text = ReadFileWithin(file, MaxSceneBytes, error);
    if (!text) {
        return nullptr;
    }
    try {
        CheckJsonNesting(*text, file.string());
        auto doc = nlohmann::json::parse(*text);
        return &(cache[name] = Entry{std::make_shared<const nlohmann::json>(std::move(doc)), file.string()});
    } catch (const std::runtime_error& e) {
        error = e.what();
        return nullptr;
    } catch (const nlohmann::json::exception& e) {
        error = file.string() + ": not valid JSON: " + e.what();
        return nullptr;
    }
}

// Files are listed without being parsed, so a name given here can still fail in Find.
std::vector<std::string> TemplateLibrary::Names() const {
    std::vector<std::string> out;
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) {
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
            if (e.path().extension() == ".json") {
                out.push_back(e.path().stem().string());
            }
        }
    }
    // Templates already read from the folder are in both places; the search keeps them from being
    // listed twice.
    for (const auto& [name, entry] : cache) {
        if (std::find(out.begin(), out.end(), name) == out.end()) {
            out.push_back(name);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace engine
