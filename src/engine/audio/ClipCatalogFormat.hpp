#pragma once

// The clip catalogue (clips.json beside the built sound files), as the sound builder writes it and
// the engine reads it:
//   {"sampleRate": 22050, "clips": [{"index": 2, "name": "jump", "file": "jump.wav",
//     "operation": "PlayerJump", "music": false, "seconds": 0.250}, ...]}
// Only the standard library here: the sound builder includes this without the engine.
namespace engine::clipformat {

inline constexpr const char* SampleRate = "sampleRate"; // samples per second of every clip
inline constexpr const char* Clips = "clips";           // the list of entries, by rising index
inline constexpr const char* Index = "index";           // required: the clip's place in the sound bank
inline constexpr const char* Name = "name";             // required, not empty: what components play
inline constexpr const char* File = "file";             // required: relative to the catalogue's folder
inline constexpr const char* Operation = "operation";   // the source's label; the engine ignores it
inline constexpr const char* Music = "music";           // optional, default false
inline constexpr const char* Seconds = "seconds";       // optional: the clip's length

inline constexpr int MaxIndex = 10000;    // the highest index a reader accepts
inline constexpr int SecondsDecimals = 3; // written to the millisecond

} // namespace engine::clipformat
