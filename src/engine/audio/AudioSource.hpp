#pragma once

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"

#include <string>
#include <utility>
#include <vector>

namespace engine {

class AudioSystem;

// Plays one clip at a time (music or a looping sound) and any number of one-shots over it.
// A source is of the music kind when its `music` field is set: its clip then plays on a channel of
// its own under the music volume; otherwise it uses the effects pool and the effects volume. The kind
// is a field rather than guessed from `loop`, because a looping effect (an engine hum) is not music
// and a jingle played once is.
// Muting keeps everything playing silently, so unmuting carries on from where the sound is now.
class AudioSource : public Component {
public:
    FERNHOP_COMPONENT(AudioSource)

    std::string clip;
    bool loop = false;
    float volume = 1;
    bool mute = false;
    bool playOnAwake = false; // plays `clip` each time the source is enabled
    bool music = false;

    AudioSource() = default;
    ~AudioSource() override;

    void Fields(FieldVisitor& visitor) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts `clip` from the beginning, replacing what the source played; a missing clip does nothing.
    void Play();
    // Stops the clip and the one-shots still sounding.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once over whatever the source plays, without stopping it.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1);
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1) {
        PlayOneShot(oneShot.name, volumeScale);
    }

    // The clip is playing and not paused.
    bool IsPlaying() const;
    bool IsPaused() const { return paused && voice != 0; }
    void SetMute(bool value);
    bool Mute() const { return mute; }
    // Stops the source when it was playing.
    void SetClip(std::string name);
    void SetClip(const AudioClip& value) { SetClip(value.name); }
    AudioClip Clip() const { return {clip}; }
    void SetVolume(float value);
    // Takes effect at the next Play.
    void SetLoop(bool value) { loop = value; }
    // Seconds into the clip, wrapping round when it loops; 0 when nothing plays.
    double Time() const;
    // One-shots of this source still sounding.
    std::size_t OneShotCount() const;
    // The backend's voices, for asking the device what it plays (its volume, say).
    VoiceId Voice() const { return voice; }
    std::vector<VoiceId> OneShotVoices() const;

private:
    friend class AudioSystem;

    float VoiceVolume(float scale) const;
    void ApplyVolume();
    void DropFinishedOneShots();

    AudioSystem* system = nullptr;
    VoiceId voice = 0;
    bool paused = false;
    float appliedVolume = 1;
    bool appliedMute = false;
    std::vector<std::pair<VoiceId, float>> oneShots; // voice, volume scale
};

} // namespace engine
