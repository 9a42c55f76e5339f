#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class AudioEvent { Play, OneShot, Stop, Pause, UnPause, Mute, Unmute };

// One thing an audio source did, stamped with the game time and frame it happened on.
struct PlayedEntry {
    std::string source; // the source's object name
    std::string clip;
    AudioEvent event = AudioEvent::Play;
    double time = 0; // s of game time
    std::int64_t frame = 0;
    bool muted = false; // the source was muted when this happened
};

} // namespace engine
