#pragma once

#include "engine/input/InputScript.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace route {

// A demo seen as the inputs a person makes, each of which he may time a few frames early or late.
//
// An input is one of:
//   - a tap: a control's down and its next up at most TapFrames apart; both move together, so a
//     4-frame jump stays a 4-frame jump;
//   - the down or the up of a longer hold, each on its own (a person starts and stops running
//     separately);
//   - a UI button press.
// A shifted copy keeps every frame at 0 or later and each control's downs and ups in their order, at
// least a frame apart (as they were); a tap pushed later by that rule keeps its length.
class DemoJitter {
public:
    static constexpr std::int64_t TapFrames = 10; // frames: a longer hold is two inputs

    struct Unit {
        std::vector<std::size_t> entries; // indices into the script's entries, down first
        std::int64_t frame = 0;           // of its first entry
        std::string what;                 // e.g. "key.up tap (4 frames)", "key.right down"
    };

    // `text` is the demo's file text; a malformed one throws engine::InputScriptError.
    DemoJitter(const std::string& text, std::string fileName);

    const std::vector<Unit>& Units() const { return units; }
    const engine::InputScript& Script() const { return script; }

    // The demo with unit i moved by offsets[i] frames (offsets.size() == Units().size()).
    std::string Shifted(const std::vector<std::int64_t>& offsets) const;
    // The demo with only `unit` moved by `offset` frames.
    std::string ShiftedOne(std::size_t unit, std::int64_t offset) const;
    // Independent offsets in [-jitter, +jitter], the same for the same `state` on every machine.
    std::vector<std::int64_t> RandomOffsets(std::uint64_t& state, int jitter) const;

    // A stable 64-bit mix (SplitMix64), so the copies do not depend on the standard library.
    static std::uint64_t NextRandom(std::uint64_t& state);

private:
    engine::InputScript script;
    std::string header; // every line before the first entry, as written
    std::string times;  // the frames' durations after it, as written
    std::vector<Unit> units;
    std::vector<std::size_t> unitOf; // entry → its unit
};

} // namespace route
