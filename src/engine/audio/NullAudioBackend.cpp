#include "engine/audio/NullAudioBackend.hpp"

#include "engine/audio/OggLength.hpp"

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <optional>

namespace engine {

int NullAudioBackend::Load(const std::string& path, std::string& error) {
    // Compressed music is streamed by the device, which reads its headers at load: so do we. An Ogg
    // effect (.oga) is decoded whole by the device; its length is the stream's, read the same way.
    if (const std::filesystem::path extension = std::filesystem::path(path).extension();
        extension == ".ogg" || extension == ".oga") {
        std::optional<double> seconds = OggLength::Read(path, error);
        if (!seconds) {
            return -1;
        }
        lengths.push_back(*seconds);
        return static_cast<int>(lengths.size()) - 1;
    }
    // Decoding the file (and dropping the samples) checks it the way the device would and gives
    // its length, so headless runs fail and time exactly like real ones.
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &buffer, &length)) {
        error = SDL_GetError();
        return -1;
    }
    SDL_FreeWAV(buffer);
    double bytesPerSecond =
        static_cast<double>(format.freq) * format.channels * (SDL_AUDIO_BITSIZE(format.format) / 8);
    if (bytesPerSecond <= 0) {
        error = "no samples";
        return -1;
    }
    lengths.push_back(length / bytesPerSecond);
    return static_cast<int>(lengths.size()) - 1;
}

int NullAudioBackend::MakeSilence(double seconds) {
    lengths.push_back(seconds);
    return static_cast<int>(lengths.size()) - 1;
}

double NullAudioBackend::Length(int clip) const {
    return clip >= 0 && clip < static_cast<int>(lengths.size()) ? lengths[clip] : 0.0;
}

// Ids count up from 1, so the 0 returned for a clip number out of range cannot be mistaken for the
// first voice.
VoiceId NullAudioBackend::Start(int clip, bool loop, float volume, bool /*music*/) {
    if (clip < 0 || clip >= static_cast<int>(lengths.size())) {
        return 0;
    }
    DropFinished();
    VoiceId id = nextVoice++;
    voices[id] = Voice{clip, loop, volume, time->unscaledTime};
    return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    voices.erase(voice);
}

void NullAudioBackend::Pause(VoiceId voice) {
    auto it = voices.find(voice);
    // A second Pause must not move pausedAt forward, or the time already spent paused would count
    // as played.
    if (it != voices.end() && it->second.pausedAt < 0) {
        it->second.pausedAt = time->unscaledTime;
    }
}

void NullAudioBackend::Resume(VoiceId voice) {
    auto it = voices.find(voice);
    if (it != voices.end() && it->second.pausedAt >= 0) {
        it->second.pausedFor += time->unscaledTime - it->second.pausedAt;
        it->second.pausedAt = -1;
    }
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    auto it = voices.find(voice);
    if (it != voices.end()) {
        it->second.volume = volume;
    }
}

float NullAudioBackend::Volume(VoiceId voice) const {
    auto it = voices.find(voice);
    return it == voices.end() ? 0.0f : it->second.volume;
}

// While paused, the clock reading is frozen at pausedAt. A voice started at 10 s and paused from
// 12 to 15 has played 16 - 10 - 3 = 3 s when asked at 16.
double NullAudioBackend::Elapsed(const Voice& voice) const {
    double now = voice.pausedAt >= 0 ? voice.pausedAt : time->unscaledTime;
    return now - voice.startedAt - voice.pausedFor;
}

bool NullAudioBackend::Active(VoiceId voice) const {
    auto it = voices.find(voice);
    if (it == voices.end()) {
        return false;
    }
    // A paused voice stays active, since its elapsed time stands still short of the length;
    // DropFinished relies on this to keep it.
    return it->second.loop || Elapsed(it->second) < lengths[it->second.clip];
}

double NullAudioBackend::Position(VoiceId voice) const {
    auto it = voices.find(voice);
    if (it == voices.end()) {
        return 0;
    }
    double length = lengths[it->second.clip];
    double elapsed = Elapsed(it->second);
    // Tested before the fmod below, which gives NaN for a zero length.
    if (length <= 0) {
        return 0;
    }
    // After 6 s a looping clip of 2.5 s is at 1 s, and one that does not loop rests at 2.5.
    return it->second.loop ? std::fmod(elapsed, length) : std::min(elapsed, length);
}

void NullAudioBackend::DropFinished() {
    for (auto it = voices.begin(); it != voices.end();) {
        it = Active(it->first) ? std::next(it) : voices.erase(it);
    }
}

} // namespace engine
