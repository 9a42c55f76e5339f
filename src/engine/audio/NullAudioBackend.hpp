#pragma once

#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Time.hpp"

#include <unordered_map>
#include <vector>

namespace engine {

// No device: a voice's position is the unscaled time since it started, less its pauses, the way
// a real device keeps playing while the game's time scale is 0.
class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(const Time& clock) : time(&clock) {}

    std::string_view Name() const override { return "null"; }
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

    std::size_t VoiceCount() const { return voices.size(); }

private:
    struct Voice {
        int clip = -1;
        bool loop = false;
        float volume = 1;
        double startedAt = 0; // s, unscaled
        double pausedAt = -1; // s, unscaled; negative while not paused
        double pausedFor = 0; // s spent paused so far
    };

    double Elapsed(const Voice& voice) const;
    void DropFinished();

    const Time* time;
    std::vector<double> lengths; // s, by clip slot
    std::unordered_map<VoiceId, Voice> voices;
    VoiceId nextVoice = 1;
};

} // namespace engine
