#include "ClipCatalog.hpp"

#include "engine/audio/ClipCatalogFormat.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace synth {

namespace {

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A key and its colon, quoted as JSON wants them.
std::string Key(const char* name) {
    return JsonString(name) + ": ";
}

} // namespace

std::string ClipCatalog::ToJson(std::vector<ClipEntry> entries, int sampleRate) {
    std::sort(entries.begin(), entries.end(),
              [](const ClipEntry& a, const ClipEntry& b) { return a.index < b.index; });
    std::ostringstream out;
    namespace format = engine::clipformat;
    out << "{\n  " << Key(format::SampleRate) << sampleRate << ",\n  " << Key(format::Clips) << "[\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ClipEntry& entry = entries[i];
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.*f", format::SecondsDecimals, entry.seconds);
        out << "    {" << Key(format::Index) << entry.index << ", " << Key(format::Name)
            << JsonString(entry.name) << ", " << Key(format::File) << JsonString(entry.file) << ", "
            << Key(format::Operation) << JsonString(entry.operation) << ", " << Key(format::Music)
            << (entry.music ? "true" : "false") << ", " << Key(format::Seconds) << seconds << "}"
            << (i + 1 < entries.size() ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
    return out.str();
}

void ClipCatalog::Write(const std::string& path, const std::vector<ClipEntry>& entries, int sampleRate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ToJson(entries, sampleRate);
    if (!out) {
        throw std::runtime_error(path + ": cannot write the file");
    }
}

} // namespace synth
