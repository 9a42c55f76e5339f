#include "engine/audio/ClipCatalog.hpp"

#include "engine/audio/ClipCatalogFormat.hpp"
#include "engine/core/DataLimits.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {

bool ClipCatalog::Load(const std::string& path, std::string& error) {
    std::optional<std::string> text = ReadFileWithin(path, MaxAssetDataBytes, error);
    return text && Parse(*text, path, error);
}

bool ClipCatalog::Parse(std::string_view text, const std::string& source, std::string& error) {
    if (JsonNesting(text) > MaxJsonNesting) {
        error = source + ": lists and objects nest too deep";
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = source + ": not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains(clipformat::Clips) || !doc[clipformat::Clips].is_array()) {
        error = source + ": field '" + clipformat::Clips + "' is missing or not a list";
        return false;
    }
    std::vector<Entry> loaded;
    const auto& list = doc[clipformat::Clips];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& item = list[i];
        std::string where = source + ": " + clipformat::Clips + "[" + std::to_string(i) + "]";
        if (!item.is_object()) {
            error = where + " is not an object";
            return false;
        }
        Entry entry;
        auto field = [&](const char* key, auto check) {
            if (!item.contains(key) || !check(item[key])) {
                error = where + "." + key + " is missing or of the wrong type";
                return false;
            }
            return true;
        };
        if (!field(clipformat::Index,
                   [](const auto& v) {
                       return v.is_number_integer() &&
                              WholeNumber(v.template get<double>(), 0, clipformat::MaxIndex);
                   }) ||
            !field(clipformat::Name, [](const auto& v) { return v.is_string(); }) ||
            !field(clipformat::File, [](const auto& v) { return v.is_string(); })) {
            return false;
        }
        entry.index = *WholeNumber(item[clipformat::Index].get<double>(), 0, clipformat::MaxIndex);
        entry.name = item[clipformat::Name].get<std::string>();
        entry.file = item[clipformat::File].get<std::string>();
        if (item.contains(clipformat::Music)) {
            if (!item[clipformat::Music].is_boolean()) {
                error = where + "." + clipformat::Music + " is not true or false";
                return false;
            }
            entry.music = item[clipformat::Music].get<bool>();
        }
        if (item.contains(clipformat::Seconds) && item[clipformat::Seconds].is_number() &&
            WithinMagnitude(item[clipformat::Seconds].get<double>())) {
            entry.seconds = item[clipformat::Seconds].get<double>();
        }
        if (entry.name.empty()) {
            error = where + "." + clipformat::Name + " is empty";
            return false;
        }
        loaded.push_back(std::move(entry));
    }
    entries = std::move(loaded);
    return true;
}

const ClipCatalog::Entry* ClipCatalog::Find(std::string_view name) const {
    // If two entries share a name, the first in the list wins.
    for (const auto& e : entries) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

const ClipCatalog::Entry* ClipCatalog::At(int index) const {
    // Compares the `index` field, which need not match the entry's position in the list.
    for (const auto& e : entries) {
        if (e.index == index) {
            return &e;
        }
    }
    return nullptr;
}

} // namespace engine
