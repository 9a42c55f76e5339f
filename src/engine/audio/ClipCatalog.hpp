#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The list of built clips (clips.json beside the sound files): index, name, file, music or not.
class ClipCatalog {
public:
    struct Entry {
        int index = 0;
        std::string name;
        std::string file; // relative to the catalogue's folder
        bool music = false;
        double seconds = 0;
    };

    // Replaces the entries; false, with the file and field named in `error`, when the file is bad.
    bool Load(const std::string& path, std::string& error);
    // Same as Load, from text; `source` names it in errors.
    bool Parse(std::string_view text, const std::string& source, std::string& error);

    const Entry* Find(std::string_view name) const;
    const Entry* At(int index) const;
    const std::vector<Entry>& Entries() const { return entries; }

private:
    std::vector<Entry> entries;
};

} // namespace engine
