/*
 * Plays one clip on a main voice and any number of one-shots beside it, all through the audio
 * system's device. Awake fetches the system and OnDestroy lets go of it; without one, playing,
 * stopping and pausing do nothing. Volume and mute are public, so Update compares them with the
 * values last applied and passes on what changed. Changes to the main voice and new one-shots are
 * also recorded with the system.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/AudioSystem.hpp"

#include <algorithm>

namespace engine {

AudioSource::~AudioSource() {
    // Only reached with a system attached when the source was never removed through its scene.
    if (system) {
        for (const auto& shot : oneShots) {
            system->Device().Stop(shot.first);
        }
        system->Device().Stop(voice);
        system->Detach(*this);
    }
}

void AudioSource::Fields(FieldVisitor& visitor) {
    visitor.Field("clip", clip);
    visitor.Field("loop", loop);
    visitor.Field("volume", volume);
    visitor.Field("mute", mute);
    visitor.Field("playOnAwake", playOnAwake);
    visitor.Field("music", music);
}

void AudioSource::Awake() {
    system = Context().audio;
    if (system) {
        system->Attach(*this);
    }
    // Start values count as applied, so the first Update does not report a mute that was set in
    // the data.
    appliedVolume = volume;
    appliedMute = mute;
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty()) {
        Play();
    }
}

void AudioSource::Update() {
    // Data and game code may write the public fields directly; carry those changes to the device.
    if (mute != appliedMute) {
        bool wanted = mute;
        mute = appliedMute;
        SetMute(wanted);
    } else if (volume != appliedVolume) {
        SetVolume(volume);
    }
    DropFinishedOneShots();
}

void AudioSource::OnDisable() {
    Stop();
}

// Stop needs the system to reach the device, so the pointer is cleared last. After that the
// destructor has nothing left to do.
void AudioSource::OnDestroy() {
    if (system) {
        Stop();
        system->Detach(*this);
        system = nullptr;
    }
}

// Volume and scale are each held to 0..1 before multiplying: volume 0.5 and scale 0.5 at a group
// gain of 1 give 0.25.
float AudioSource::VoiceVolume(float scale) const {
    if (!system || mute) {
        return 0;
    }
    return system->GroupGain(music) * std::clamp(volume, 0.0f, 1.0f) * std::clamp(scale, 0.0f, 1.0f);
}

void AudioSource::ApplyVolume() {
    appliedVolume = volume;
    appliedMute = mute;
    if (!system) {
        return;
    }
    AudioBackend& device = system->Device();
    if (voice != 0) {
        device.SetVolume(voice, VoiceVolume(1));
    }
    for (const auto& [id, scale] : oneShots) {
        device.SetVolume(id, VoiceVolume(scale));
    }
}

void AudioSource::Play() {
    if (!system) {
        return;
    }
    // The clip is looked up before the old voice is stopped, so an unknown clip leaves the current
    // sound playing.
    int slot = system->ClipSlot(clip);
    if (slot < 0) {
        return;
    }
    AudioBackend& device = system->Device();
    if (voice != 0) {
        device.Stop(voice);
    }
    paused = false;
    voice = device.Start(slot, loop, VoiceVolume(1), music);
    if (voice == 0) {
        system->GetLog().Debug("audio: no free channel for '" + clip + "' on '" + Object().Name() + "'");
        return;
    }
    system->Record(*this, clip, AudioEvent::Play);
}

void AudioSource::Stop() {
    if (!system) {
        return;
    }
    AudioBackend& device = system->Device();
    for (const auto& shot : oneShots) {
        device.Stop(shot.first);
    }
    oneShots.clear();
    if (voice == 0) {
        return;
    }
    // Asked before stopping, so a voice that had already run out records no Stop event. A paused
    // one is still active and does.
    bool sounding = device.Active(voice);
    device.Stop(voice);
    voice = 0;
    paused = false;
    if (sounding) {
        system->Record(*this, clip, AudioEvent::Stop);
    }
}

// Only the main voice pauses; one-shots play on.
void AudioSource::Pause() {
    if (!system || voice == 0 || paused || !system->Device().Active(voice)) {
        return;
    }
    system->Device().Pause(voice);
    paused = true;
    system->Record(*this, clip, AudioEvent::Pause);
}

void AudioSource::UnPause() {
    if (!system || voice == 0 || !paused) {
        return;
    }
    system->Device().Resume(voice);
    paused = false;
    system->Record(*this, clip, AudioEvent::UnPause);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (!system) {
        return;
    }
    int slot = system->ClipSlot(clipName);
    if (slot < 0) {
        return;
    }
    DropFinishedOneShots();
    // One-shots always take the effects pool: a music source's own channel stays with its clip.
    VoiceId shot = system->Device().Start(slot, false, VoiceVolume(volumeScale), false);
    if (shot == 0) {
        system->GetLog().Debug("audio: no free channel for '" + clipName + "' on '" + Object().Name() + "'");
        return;
    }
    // The scale is kept with the voice so that ApplyVolume can work out its loudness again when
    // volume or mute changes.
    oneShots.emplace_back(shot, volumeScale);
    system->Record(*this, clipName, AudioEvent::OneShot);
}

bool AudioSource::IsPlaying() const {
    return system && voice != 0 && !paused && system->Device().Active(voice);
}

void AudioSource::SetMute(bool value) {
    // Both values are compared, so a mute written directly to the field but not yet applied still
    // gets through.
    if (value == mute && value == appliedMute) {
        return;
    }
    mute = value;
    ApplyVolume();
    if (system) {
        system->Record(*this, clip, value ? AudioEvent::Mute : AudioEvent::Unmute);
    }
}

void AudioSource::SetClip(std::string name) {
    if (name == clip) {
        return;
    }
    // Stopping comes first so that the Stop event carries the old clip's name. The new clip waits
    // for Play.
    Stop();
    clip = std::move(name);
}

void AudioSource::SetVolume(float value) {
    volume = value;
    ApplyVolume();
}

double AudioSource::Time() const {
    if (!system || voice == 0 || !system->Device().Active(voice)) {
        return 0;
    }
    return system->Device().Position(voice);
}

// Counts only voices still active, while OneShotVoices also lists finished ones until the next
// DropFinishedOneShots.
std::size_t AudioSource::OneShotCount() const {
    if (!system) {
        return 0;
    }
    return static_cast<std::size_t>(std::count_if(oneShots.begin(), oneShots.end(), [this](const auto& shot) {
        return system->Device().Active(shot.first);
    }));
}

std::vector<VoiceId> AudioSource::OneShotVoices() const {
    std::vector<VoiceId> out;
    for (const auto& shot : oneShots) {
        out.push_back(shot.first);
    }
    return out;
}

void AudioSource::DropFinishedOneShots() {
    if (!system) {
        return;
    }
    std::erase_if(oneShots, [this](const auto& shot) { return !system->Device().Active(shot.first); });
}

} // namespace engine
