#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Limits on what a data file may hold. They sit far above anything a level needs, so they only ever
// refuse damaged or hostile files, before a number can reach the physics engine or overflow a cast.
inline constexpr double MaxDataMagnitude = 1e6; // world units, seconds, speeds: any real number in data
inline constexpr int MaxJsonNesting = 64;       // levels of lists and objects in one JSON file

// True when `value` is a finite number no further than `limit` from zero.
bool WithinMagnitude(double value, double limit = MaxDataMagnitude);

// `value` as an int when it is a whole number from `lo` to `hi`; nothing otherwise.
std::optional<int> WholeNumber(double value, int lo, int hi);

// The deepest nesting of lists and objects in JSON text (brackets inside strings do not count).
// Checked before parsing, so a file nested thousands deep is refused without recursing into it.
int JsonNesting(std::string_view text);

// Throws std::runtime_error naming `file` when `text` nests deeper than MaxJsonNesting.
void CheckJsonNesting(std::string_view text, const std::string& file);

} // namespace engine
