#pragma once

#include "engine/input/Control.hpp"
#include "engine/input/Input.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Writes what the player does as an input file that InputScript reads back, so replaying it gives
// the same held / went-down / went-up state on every frame.
class InputRecorder {
public:
    InputRecorder() : text("fernhop-input 1\n") {}

    // Starts a new recording; any earlier one is dropped. The level hash must be 64 hex digits
    // (std::invalid_argument otherwise).
    void Begin(std::uint64_t seed, std::optional<std::string> levelHash = std::nullopt);
    // A progress value the run starts from, written as a 'store' line; call after Begin, before the first
    // frame. Throws std::invalid_argument for a key an input file cannot hold.
    void RecordStoreValue(const std::string& key, std::int32_t value);
    // Call once per frame, after Input::BeginFrame. Throws std::invalid_argument for a button name
    // the file cannot hold (empty, with '#', a line break or surrounding spaces).
    void RecordFrame(std::int64_t frame, const Input& input);

    // A frame that lasted its real time (a window's), in whole microseconds: written as "time" lines,
    // a second of frames a line, so a replay repeats the run. Frames left out replay at 1/60 s.
    void RecordFrameTime(std::int64_t frame, std::int64_t micros);

    std::string Text() const { return text + TimeLine(); }
    // Writes beside the target and renames, so a crash never leaves half a file. Throws
    // std::runtime_error naming the path when it cannot.
    void Save(const std::filesystem::path& path) const;

private:
    void Write(std::int64_t frame, Control control, bool down);
    // The "time" line of the frames not yet written, or an empty string.
    std::string TimeLine() const;

    struct TimeRun {
        std::int64_t micros = 0;
        std::int64_t count = 0;
    };

    std::string text;
    std::array<bool, ControlCount> previousHeld{};
    std::int64_t timesFrom = 0; // the first frame of `times`
    std::int64_t timedFrames = 0;
    std::vector<TimeRun> times;
};

} // namespace engine
