/*
 * Writes the clip list as JSON text: ToJson sorts and formats the entries, passing their strings
 * through JsonString, and Write puts the result in a file. Failure to write is reported by an
 * exception.
 */
#include "ClipCatalog.hpp"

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

} // namespace

std::string ClipCatalog::ToJson(std::vector<ClipEntry> entries, int sampleRate) {
    // The entries came by value, so sorting by index leaves the caller's list in its build order.
    std::sort(entries.begin(), entries.end(),
              [](const ClipEntry& a, const ClipEntry& b) { return a.index < b.index; });
    std::ostringstream out;
    out << "{\n  \"sampleRate\": " << sampleRate << ",\n  \"clips\": [\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ClipEntry& entry = entries[i];
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", entry.seconds);
        out << "    {\"index\": " << entry.index << ", \"name\": " << JsonString(entry.name)
            << ", \"file\": " << JsonString(entry.file) << ", \"operation\": " << JsonString(entry.operation)
            << ", \"music\": " << (entry.music ? "true" : "false") << ", \"seconds\": " << seconds << "}"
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
