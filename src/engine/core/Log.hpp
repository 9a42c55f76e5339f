#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The debug log. The engine owns one; everything that logs is handed a reference.
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };

    void Write(Level level, std::string_view text);
    void Debug(std::string_view text) { Write(Level::Debug, text); }
    void Info(std::string_view text) { Write(Level::Info, text); }
    void Warning(std::string_view text) { Write(Level::Warning, text); }
    void Error(std::string_view text) { Write(Level::Error, text); }

    // Lines are echoed to stderr at or above this level.
    void SetEchoLevel(Level level) { echoLevel = level; }
    // Tests read back what was logged.
    const std::vector<std::string>& Lines() const { return lines; }
    bool Contains(std::string_view text) const;
    void Clear() { lines.clear(); }
    // Error lines written so far (Clear keeps the count), for long runs that must write none.
    long ErrorCount() const { return errors; }

private:
    Level echoLevel = Level::Info;
    long errors = 0;
    std::vector<std::string> lines;
};

} // namespace engine
