#include "engine/input/InputScript.hpp"

#include "engine/core/DataLimits.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {

namespace {

constexpr std::string_view headerLine = "fernhop-input 1";
constexpr std::size_t levelHashLength = 64;   // hex digits of a SHA-256
constexpr std::int64_t maxFrame = 1000000000; // frames; over six months at 60 a second, and far from overflow
constexpr std::size_t maxQuoted = 60;         // characters of a file's text repeated in an error
constexpr std::size_t maxStoreKey = 64;       // characters of a progress key
constexpr std::int64_t maxFrameMicros = 100000; // µs; the engine runs no longer frame (a stall counts so)

// Counting '\r' as a space lets files with Windows line endings parse.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the first word and leaves the rest, trimmed, in `rest`.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) {
        ++end;
    }
    // "12 key.left down" gives the word "12" and leaves "key.left down". Both are views into the
    // caller's text, so anything kept must be copied.
    std::string_view word = rest.substr(0, end);
    rest = Trim(rest.substr(end));
    return word;
}

template <typename T> std::optional<T> ParseNumber(std::string_view text) {
    // from_chars would take a leading minus for signed types; frames and seeds never have one.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Catches values too large for T, such as 18446744073709551616 for a 64-bit seed.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A long line is cut short: an error message must stay one readable line.
std::string Quoted(std::string_view text) {
    // 60 characters are quoted whole; a line of 200 shows its first 60 and then the full count.
    if (text.size() > maxQuoted) {
        return "'" + std::string(text.substr(0, maxQuoted)) + "...' (" + std::to_string(text.size()) +
               " characters)";
    }
    return "'" + std::string(text) + "'";
}

// A signed 32-bit number: an optional minus, then digits.
std::optional<std::int32_t> StoreNumber(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    auto magnitude = ParseNumber<std::int64_t>(negative ? text.substr(1) : text);
    if (!magnitude) {
        return std::nullopt;
    }
    const std::int64_t value = negative ? -*magnitude : *magnitude;
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Reads the durations after "FRAME time": microseconds, "DxN" for N frames in a row of D each, into
// `runs`, which they must continue without going back. Returns what is wrong, or nothing.
std::string ReadFrameTimes(std::int64_t frame, std::string_view rest,
                           std::vector<InputScript::FrameTimeRun>& runs) {
    if (!runs.empty() && frame < runs.back().frame + runs.back().count) {
        return "the frame times from frame " + std::to_string(frame) + " go back over frame " +
               std::to_string(runs.back().frame + runs.back().count - 1) + ", which already has one";
    }
    if (rest.empty()) {
        return "'time' needs the frames' durations in microseconds";
    }
    while (!rest.empty()) {
        std::string_view word = NextWord(rest);
        std::string_view count = "1";
        if (std::size_t x = word.find('x'); x != std::string_view::npos) {
            count = word.substr(x + 1);
            word = word.substr(0, x);
        }
        auto micros = ParseNumber<std::int64_t>(word);
        auto frames = ParseNumber<std::int64_t>(count);
        if (!micros || *micros > maxFrameMicros || !frames || *frames < 1 || *frames > maxFrame) {
            return "the frame time " + Quoted(word) + (count == "1" ? "" : " x " + Quoted(count)) +
                   " is not microseconds from 0 to " + std::to_string(maxFrameMicros) +
                   " (DxN for N frames of D, N from 1)";
        }
        if (frame + *frames - 1 > maxFrame) {
            return "the frame times run past the last frame an input file may name (" +
                   std::to_string(maxFrame) + ")";
        }
        if (!runs.empty() && runs.back().micros == *micros &&
            runs.back().frame + runs.back().count == frame) {
            runs.back().count += *frames;
        } else {
            runs.push_back({frame, *frames, *micros});
        }
        frame += *frames;
    }
    return {};
}

} // namespace

InputScript InputScript::Parse(std::string_view text, std::string fileName) {
    InputScript script;
    script.file = std::move(fileName);
    auto fail = [&](int line, const std::string& problem) {
        throw InputScriptError(script.file, line, problem);
    };

    int lineNumber = 0;
    bool sawHeader = false;
    while (!text.empty() || lineNumber == 0) {
        std::size_t newline = text.find('\n');
        std::string_view raw = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        ++lineNumber;

        if (!sawHeader) {
            if (!raw.empty() && raw.back() == '\r') {
                raw.remove_suffix(1);
            }
            if (raw != headerLine) {
                fail(lineNumber,
                     "the first line must be '" + std::string(headerLine) + "', found " + Quoted(raw));
            }
            sawHeader = true;
            continue;
        }

        std::string_view rest = raw.substr(0, raw.find('#'));
        std::string_view first = NextWord(rest);
        if (first.empty()) {
            continue;
        }

        if (first == "store") {
            if (!script.entries.empty()) {
                fail(lineNumber, "'store' must come before the first entry");
            }
            std::string_view key = NextWord(rest);
            std::string_view value = NextWord(rest);
            if (key.empty() || value.empty() || !rest.empty()) {
                fail(lineNumber, "'store' needs a key and a value, as in 'store Bullet 3'");
            }
            if (!ValidStoreKey(key)) {
                fail(lineNumber, "the store key " + Quoted(key) + " is not 1 to " +
                                     std::to_string(maxStoreKey) + " letters, digits, '.' or '_'");
            }
            auto number = StoreNumber(value);
            if (!number) {
                fail(lineNumber,
                     "the value " + Quoted(value) + " of " + Quoted(key) + " is not a signed 32-bit number");
            }
            for (const StoreValue& earlier : script.storeValues) {
                if (earlier.key == key) {
                    fail(lineNumber, "a second 'store' line for " + Quoted(key));
                }
            }
            script.storeValues.push_back({std::string(key), *number, lineNumber});
            continue;
        }

        if (first == "seed" || first == "level") {
            if (!script.entries.empty()) {
                fail(lineNumber, Quoted(first) + " must come before the first entry");
            }
            std::string_view value = NextWord(rest);
            if (value.empty()) {
                fail(lineNumber, Quoted(first) + " needs a value");
            }
            if (!rest.empty()) {
                fail(lineNumber, "unexpected " + Quoted(rest) + " after " + Quoted(value));
            }
            if (first == "seed") {
                if (script.hasSeed) {
                    fail(lineNumber, "a second 'seed' line");
                }
                auto seed = ParseNumber<std::uint64_t>(value);
                if (!seed) {
                    fail(lineNumber, "the seed " + Quoted(value) + " is not an unsigned 64-bit number");
                }
                script.seedValue = *seed;
                script.hasSeed = true;
            } else {
                if (script.level) {
                    fail(lineNumber, "a second 'level' line");
                }
                bool hex = std::all_of(value.begin(), value.end(), [](char c) {
                    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                });
                if (value.size() != levelHashLength || !hex) {
                    fail(lineNumber, "the level hash " + Quoted(value) + " is not 64 hex digits");
                }
                std::string lower(value);
                std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
                    return c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
                });
                script.level = std::move(lower);
            }
            continue;
        }

        Entry entry;
        entry.line = lineNumber;
        auto frame = ParseNumber<std::int64_t>(first);
        if (!frame) {
            fail(lineNumber, "expected a frame number, 'seed', 'level' or 'store', found " + Quoted(first));
        }
        if (*frame > maxFrame) {
            fail(lineNumber, "frame " + std::to_string(*frame) +
                                 " is past the last frame an input file may name (" +
                                 std::to_string(maxFrame) + ")");
        }
        if (std::string_view after = rest; NextWord(after) == "time") {
            // Written once the frames are over, so after the entries of the frames they time.
            if (std::string problem = ReadFrameTimes(*frame, after, script.times); !problem.empty()) {
                fail(lineNumber, problem);
            }
            continue;
        }
        entry.frame = *frame;
        if (!script.entries.empty() && entry.frame < script.entries.back().frame) {
            fail(lineNumber, "frame " + std::to_string(entry.frame) + " comes after frame " +
                                 std::to_string(script.entries.back().frame) +
                                 "; frames must not go backwards");
        }

        std::string_view what = NextWord(rest);
        if (what.empty()) {
            fail(lineNumber, "frame " + std::to_string(entry.frame) + " has no control or 'press'");
        }
        if (what == "press") {
            if (rest.empty()) {
                fail(lineNumber, "'press' needs the name of a scene object");
            }
            entry.button = std::string(rest);
        } else {
            auto control = ControlFromName(what);
            if (!control) {
                fail(lineNumber, "unknown control " + Quoted(what));
            }
            entry.control = *control;
            std::string_view action = NextWord(rest);
            if (action == "down" || action == "up") {
                entry.down = action == "down";
            } else if (action.empty()) {
                fail(lineNumber, Quoted(what) + " needs 'down' or 'up'");
            } else {
                fail(lineNumber,
                     "expected 'down' or 'up' after " + Quoted(what) + ", found " + Quoted(action));
            }
            if (!rest.empty()) {
                fail(lineNumber, "unexpected " + Quoted(rest) + " after " + Quoted(action));
            }
        }
        script.entries.push_back(std::move(entry));
    }
    return script;
}

bool InputScript::ValidStoreKey(std::string_view key) {
    return !key.empty() && key.size() <= maxStoreKey && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_';
    });
}

InputScript InputScript::Load(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw InputScriptError(path.string(), 0, "is a directory, not an input file");
    }
    std::string error;
    std::optional<std::string> contents = ReadFileWithin(path, MaxInputBytes, error);
    if (!contents) {
        // The reader's message starts with the path, which the error names on its own.
        const std::string prefix = path.string() + ": ";
        throw InputScriptError(path.string(), 0,
                               error.starts_with(prefix) ? error.substr(prefix.size()) : error);
    }
    return Parse(*contents, path.string());
}

std::int64_t InputScript::lastFrame() const {
    std::int64_t last = entries.empty() ? -1 : entries.back().frame;
    if (!times.empty()) {
        last = std::max(last, times.back().frame + times.back().count - 1);
    }
    return last;
}

std::optional<double> InputScript::FrameTime(std::int64_t frame) const {
    auto run = std::upper_bound(times.begin(), times.end(), frame,
                                [](std::int64_t f, const FrameTimeRun& r) { return f < r.frame; });
    if (run == times.begin() || frame >= std::prev(run)->frame + std::prev(run)->count) {
        return std::nullopt;
    }
    return static_cast<double>(std::prev(run)->micros) / 1e6;
}

void InputScript::Apply(std::int64_t frame, Input& input) const {
    // Finds the first entry not before this frame. With entries at frames 3, 7, 7 and 9, frame 7
    // starts at the second and applies two; frame 5 lands on the same entry but applies none.
    auto first = std::lower_bound(entries.begin(), entries.end(), frame,
                                  [](const Entry& entry, std::int64_t f) { return entry.frame < f; });
    for (auto it = first; it != entries.end() && it->frame == frame; ++it) {
        // An empty name marks a control entry; Parse rejects a press without a name, so the two
        // kinds cannot be confused.
        if (it->button.empty()) {
            input.SetControl(it->control, it->down);
        } else {
            input.PressButton(it->button);
        }
    }
}

} // namespace engine
