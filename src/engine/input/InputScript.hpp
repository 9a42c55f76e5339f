#pragma once

#include "engine/input/Control.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputScriptError.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A recorded input file: what the player pressed and released per frame, for tests and level demos.
//
//   fernhop-input 1
//   seed 42
//   level <sha-256 of the level file>
//   store Bullet 3     # a progress value the run starts from
//   0 touch.right down
//   30 key.up down   # jump
//   31 key.up up
//   200 press Next Button
//   0 time 16702 16655x3 33401   # frames 0 to 4 lasted these microseconds (16655x3: three frames)
//
// Frames count from 0 at the start of the first scene and never go backwards. A run recorded in a
// window has frames of their real duration: its "time" lines give them, in order, so that a replay
// repeats the run exactly; frames no "time" line covers last the fixed 1/60 s.
class InputScript {
public:
    struct Entry {
        std::int64_t frame = 0;
        // Empty for a control change; otherwise the object whose UI button is pressed and released.
        std::string button;
        Control control = Control::KeyLeft;
        bool down = false;
        int line = 0;
    };
    // A progress-store value set before the run starts, so the replay does not depend on the store
    // it meets.
    struct StoreValue {
        std::string key;
        std::int32_t value = 0;
        int line = 0;
    };
    // Frames `frame` to `frame` + `count` - 1 each lasted `micros` microseconds.
    struct FrameTimeRun {
        std::int64_t frame = 0;
        std::int64_t count = 0;
        std::int64_t micros = 0;
    };

    // Both throw InputScriptError naming the file and the line at fault.
    static InputScript Parse(std::string_view text, std::string fileName);
    static InputScript Load(const std::filesystem::path& path);
    // Letters, digits, '.' and '_', at most 64 of them: a key a 'store' line may name.
    static bool ValidStoreKey(std::string_view key);

    std::uint64_t seed() const { return seedValue; }
    bool HasSeed() const { return hasSeed; }
    // Lower-case hex, as Sha256 writes it.
    const std::optional<std::string>& levelHash() const { return level; }
    // The last frame an entry or a frame time names; -1 when the file holds neither.
    std::int64_t lastFrame() const;
    const std::vector<Entry>& Entries() const { return entries; }
    const std::vector<StoreValue>& StoreValues() const { return storeValues; }
    const std::string& FileName() const { return file; }

    // Feeds this frame's entries into the input, in file order; call before Input::BeginFrame.
    void Apply(std::int64_t frame, Input& input) const;
    // How long this frame lasted when it was recorded (s), or nothing for a fixed 1/60 s frame.
    std::optional<double> FrameTime(std::int64_t frame) const;
    const std::vector<FrameTimeRun>& FrameTimes() const { return times; }
    // True once no entry comes after this frame.
    bool Finished(std::int64_t frame) const { return frame >= lastFrame(); }

private:
    std::string file;
    std::uint64_t seedValue = 0;
    bool hasSeed = false;
    std::optional<std::string> level;
    std::vector<Entry> entries;
    std::vector<StoreValue> storeValues;
    std::vector<FrameTimeRun> times;
};

} // namespace engine
