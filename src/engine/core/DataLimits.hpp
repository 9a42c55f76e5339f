#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Limits on what a data file may hold. They sit far above anything a level needs, so they only ever
// refuse damaged or hostile files, before a number can reach the physics engine or overflow a cast.
inline constexpr double MaxDataMagnitude = 1e6; // world units, seconds, speeds: any real number in data
inline constexpr int MaxJsonNesting = 64;       // levels of lists and objects in one JSON file

// Largest files of each kind that are read whole. Each is about a hundred times what the game ships,
// so a shipped file never meets its limit and a huge or endless one (/dev/zero) is refused before
// it is read into memory.
inline constexpr std::size_t MaxMapBytes = 16u << 20;      // a Tiled map or tileset
inline constexpr std::size_t MaxSceneBytes = 8u << 20;     // a scene or template file
inline constexpr std::size_t MaxInputBytes = 16u << 20;    // a recorded input file
inline constexpr std::size_t MaxConfigBytes = 1u << 20;    // the services' config
inline constexpr std::size_t MaxAssetDataBytes = 16u << 20; // atlas data, animators, the clip catalogue
inline constexpr std::size_t MaxImageBytes = 64u << 20;     // a PNG

// True when `value` is a finite number no further than `limit` from zero.
bool WithinMagnitude(double value, double limit = MaxDataMagnitude);

// `value` as an int when it is a whole number from `lo` to `hi`; nothing otherwise.
std::optional<int> WholeNumber(double value, int lo, int hi);

// The deepest nesting of lists and objects in JSON text (brackets inside strings do not count).
// Checked before parsing, so a file nested thousands deep is refused without recursing into it.
int JsonNesting(std::string_view text);

// Throws std::runtime_error naming `file` when `text` nests deeper than MaxJsonNesting.
void CheckJsonNesting(std::string_view text, const std::string& file);

// The whole of `file` when it can be read and holds at most `maxBytes`; otherwise nothing, with
// `error` saying "FILE: ..." (cannot be opened or read, is a directory, or larger than the limit). Never reads
// more than maxBytes + 1 bytes, so a device or a growing file cannot exhaust memory.
std::optional<std::string> ReadFileWithin(const std::filesystem::path& file, std::size_t maxBytes,
                                          std::string& error);

// What ReadFileWithin refuses, as an error naming the file, without reading it: a directory, a
// file that cannot be opened, or a regular file larger than `maxBytes`. Empty when it may be read.
std::string CheckFileWithin(const std::filesystem::path& file, std::size_t maxBytes);

} // namespace engine
