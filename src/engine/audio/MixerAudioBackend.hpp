#pragma once

#include "engine/audio/AudioBackend.hpp"

#include <memory>

namespace engine {

// SDL_mixer at 44.1 kHz, loaded when opened. Compressed (Ogg Vorbis) clips played as music are
// streamed by the mixer's music player, one at a time, looping without a gap; other music voices
// play a decoded clip on a reserved channel with an endless loop count; effects share a pool of
// channels.
class MixerAudioBackend : public AudioBackend {
public:
    // Null, with the reason in `error`, when the audio device cannot be opened.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;

    std::string_view Name() const override { return "mixer"; }
    int Load(const std::string& path, std::string& error) override;
    int MakeSilence(double seconds) override;
    double Length(int clip) const override;

    VoiceId Start(int clip, bool loop, float volume, bool music) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    float Volume(VoiceId voice) const override;
    bool Active(VoiceId voice) const override;
    double Position(VoiceId voice) const override;

private:
    struct Impl;
    explicit MixerAudioBackend(std::unique_ptr<Impl> state);
    int ChannelOf(VoiceId voice) const;

    std::unique_ptr<Impl> impl;
};

} // namespace engine
