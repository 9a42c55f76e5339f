#include "engine/core/Log.hpp"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
constexpr std::size_t MaxKeptLines = 4096; // lines; older ones are dropped
}

std::string Log::Printable(std::string_view text, std::size_t maxBytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 16);
    std::size_t used = 0;
    for (; used < text.size() && out.size() < maxBytes; ++used) {
        const auto c = static_cast<unsigned char>(text[used]);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (used < text.size()) {
        out += "... (" + std::to_string(text.size() - used) + " more bytes)";
    }
    return out;
}

void Log::Write(Level level, std::string_view raw) {
    if (lines.size() >= MaxKeptLines) {
        lines.erase(lines.begin(), lines.begin() + MaxKeptLines / 2);
    }
    lines.push_back(Printable(raw));
    const std::string& text = lines.back();
    if (level == Level::Error) {
        ++errors;
    }
    if (level >= echoLevel) {
        static constexpr const char* names[] = {"debug", "info", "warning", "error"};
        std::fprintf(stderr, "[%s] %.*s\n", names[static_cast<int>(level)], static_cast<int>(text.size()),
                     text.data());
    }
}

bool Log::Contains(std::string_view text) const {
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace engine
