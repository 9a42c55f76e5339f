/*
 * Keeps a bounded list of recent lines in memory, counts errors and echoes lines of sufficient
 * level to stderr. Contains searches the kept lines only.
 */
#include "engine/core/Log.hpp"

#include <cstdio>

namespace engine {

namespace {
constexpr std::size_t MaxKeptLines = 4096; // lines; older ones are dropped
}

void Log::Write(Level level, std::string_view text) {
    if (lines.size() >= MaxKeptLines) {
        // Dropping 2048 lines at once means the remaining ones are shifted rarely, not on every
        // write.
        lines.erase(lines.begin(), lines.begin() + MaxKeptLines / 2);
    }
    lines.emplace_back(text);
    if (level == Level::Error) {
        ++errors;
    }
    if (level >= echoLevel) {
        static constexpr const char* names[] = {"debug", "info", "warning", "error"};
        // The explicit length is needed because a string_view may lack a terminating null.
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
