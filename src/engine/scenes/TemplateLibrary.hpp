#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Object templates (assets/templates/<Name>.json), read once and kept parsed.
class TemplateLibrary {
public:
    struct Entry {
        std::shared_ptr<const nlohmann::json> doc; // held by pointer: few files need the JSON type
        std::string file;
    };

    explicit TemplateLibrary(std::filesystem::path templateFolder = {}) : folder(std::move(templateFolder)) {}

    void SetFolder(std::filesystem::path value) {
        folder = std::move(value);
        cache.clear();
    }
    // Adds or replaces a template held in memory (tests, generated content).
    void Add(const std::string& name, nlohmann::json doc, std::string file = {});
    // Null with `error` set when the template is missing or not valid JSON.
    const Entry* Find(const std::string& name, std::string& error);
    std::vector<std::string> Names() const;

private:
    std::filesystem::path folder;
    std::map<std::string, Entry> cache;
};

} // namespace engine
