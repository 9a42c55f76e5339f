#pragma once

#include "engine/input/Control.hpp"
#include "engine/input/Input.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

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

    std::string Text() const { return text; }
    // Writes beside the target and renames, so a crash never leaves half a file. Throws
    // std::runtime_error naming the path when it cannot.
    void Save(const std::filesystem::path& path) const;

private:
    void Write(std::int64_t frame, Control control, bool down);

    std::string text;
    std::array<bool, ControlCount> previousHeld{};
};

} // namespace engine
