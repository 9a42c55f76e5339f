#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// One sound playing (or paused) on a backend; 0 is no voice. Ids are never reused.
using VoiceId = std::uint64_t;

// What actually makes (or pretends to make) the sound. Clips are slots filled by Load.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;
    // Decodes a sound file; returns its slot, or -1 with the reason in `error`.
    virtual int Load(const std::string& path, std::string& error) = 0;
    // A silent clip of the given length, for placeholders and tests.
    virtual int MakeSilence(double seconds) = 0;
    virtual double Length(int clip) const = 0;

    // `music` voices get a channel of their own, apart from the effects pool. Returns 0 when no
    // channel is free.
    virtual VoiceId Start(int clip, bool loop, float volume, bool music) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual float Volume(VoiceId voice) const = 0;
    // Started and not yet finished; a paused voice is still active.
    virtual bool Active(VoiceId voice) const = 0;
    // Seconds into the clip; wraps round for a looping voice.
    virtual double Position(VoiceId voice) const = 0;
};

} // namespace engine
