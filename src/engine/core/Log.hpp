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

    // `text` made safe to print on one line: control bytes (a NUL, an escape sequence, a newline)
    // written as \xNN, and anything past `maxBytes` cut off with a note of how much was left out.
    // Every logged line goes through it, since log lines quote what files and peers sent.
    static std::string Printable(std::string_view text, std::size_t maxBytes = MaxLineBytes);
    static constexpr std::size_t MaxLineBytes = 1000; // bytes of one logged line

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
