#include "engine/audio/MixerAudioBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr int SampleRate = 44100;   // Hz
constexpr int OutputChannels = 2;   // stereo
constexpr int BufferSamples = 1024; // sample frames per device callback (~23 ms)
constexpr int MusicChannels = 2;    // channels kept for music voices
constexpr int EffectChannels = 30;  // channels for overlapping one-shots
constexpr int MusicGroup = 1;
constexpr int EffectGroup = 2;

// Runs on the audio thread for every block a channel mixes, muted or not, so the count is the
// channel's true position.
void CountBytes(int /*channel*/, void* /*stream*/, int length, void* counter) {
    static_cast<std::atomic<std::uint64_t>*>(counter)->fetch_add(static_cast<std::uint64_t>(length));
}

int ToMixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

struct MixerAudioBackend::Impl {
    struct Channel {
        VoiceId voice = 0;
        int clip = -1;
        bool loop = false;
        std::atomic<std::uint64_t> bytes{0};
    };

    std::vector<Mix_Chunk*> chunks;
    std::vector<std::vector<Uint8>> silence; // sample memory of the silent clips
    std::vector<Channel> channels = std::vector<Channel>(MusicChannels + EffectChannels);
    double bytesPerSecond = 0;
    VoiceId nextVoice = 1;
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(SampleRate, AUDIO_S16SYS, OutputChannels, BufferSamples) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto state = std::make_unique<Impl>();
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    state->bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    Mix_AllocateChannels(MusicChannels + EffectChannels);
    Mix_ReserveChannels(MusicChannels);
    Mix_GroupChannels(0, MusicChannels - 1, MusicGroup);
    Mix_GroupChannels(MusicChannels, MusicChannels + EffectChannels - 1, EffectGroup);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::move(state)));
}

MixerAudioBackend::MixerAudioBackend(std::unique_ptr<Impl> state) : impl(std::move(state)) {}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : impl->chunks) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::Load(const std::string& path, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return -1;
    }
    impl->chunks.push_back(chunk);
    return static_cast<int>(impl->chunks.size()) - 1;
}

int MixerAudioBackend::MakeSilence(double seconds) {
    int frameBytes = static_cast<int>(impl->bytesPerSecond / SampleRate);
    auto frames = static_cast<std::size_t>(std::max(1.0, seconds * SampleRate));
    impl->silence.emplace_back(frames * static_cast<std::size_t>(frameBytes), Uint8{0});
    auto& samples = impl->silence.back();
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples.data(), static_cast<Uint32>(samples.size()));
    impl->chunks.push_back(chunk);
    return static_cast<int>(impl->chunks.size()) - 1;
}

double MixerAudioBackend::Length(int clip) const {
    if (clip < 0 || clip >= static_cast<int>(impl->chunks.size()) || !impl->chunks[clip]) {
        return 0;
    }
    return impl->chunks[clip]->alen / impl->bytesPerSecond;
}

VoiceId MixerAudioBackend::Start(int clip, bool loop, float volume, bool music) {
    if (clip < 0 || clip >= static_cast<int>(impl->chunks.size()) || !impl->chunks[clip]) {
        return 0;
    }
    int channel = Mix_GroupAvailable(music ? MusicGroup : EffectGroup);
    if (channel < 0 && music) {
        channel = Mix_GroupAvailable(EffectGroup);
    }
    if (channel < 0) {
        return 0;
    }
    Impl::Channel& slot = impl->channels[static_cast<std::size_t>(channel)];
    // A finished channel may still hold its old counter; clear it before the new sound starts so
    // no block of the new sound is missed or counted twice.
    Mix_HaltChannel(channel);
    Mix_UnregisterAllEffects(channel);
    slot.bytes.store(0);
    Mix_Volume(channel, ToMixerVolume(volume));
    Mix_RegisterEffect(channel, CountBytes, nullptr, &slot.bytes);
    if (Mix_PlayChannel(channel, impl->chunks[clip], loop ? -1 : 0) < 0) {
        Mix_UnregisterAllEffects(channel);
        return 0;
    }
    slot.voice = impl->nextVoice++;
    slot.clip = clip;
    slot.loop = loop;
    return slot.voice;
}

int MixerAudioBackend::ChannelOf(VoiceId voice) const {
    if (voice == 0) {
        return -1;
    }
    for (std::size_t i = 0; i < impl->channels.size(); ++i) {
        if (impl->channels[i].voice == voice) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MixerAudioBackend::Stop(VoiceId voice) {
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        impl->channels[static_cast<std::size_t>(channel)].voice = 0;
    }
}

void MixerAudioBackend::Pause(VoiceId voice) {
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_Pause(channel);
    }
}

void MixerAudioBackend::Resume(VoiceId voice) {
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_Resume(channel);
    }
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_Volume(channel, ToMixerVolume(volume));
    }
}

float MixerAudioBackend::Volume(VoiceId voice) const {
    int channel = ChannelOf(voice);
    return channel >= 0 ? static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME : 0.0f;
}

bool MixerAudioBackend::Active(VoiceId voice) const {
    int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

double MixerAudioBackend::Position(VoiceId voice) const {
    int channel = ChannelOf(voice);
    if (channel < 0) {
        return 0;
    }
    const Impl::Channel& slot = impl->channels[static_cast<std::size_t>(channel)];
    double length = Length(slot.clip);
    double played = static_cast<double>(slot.bytes.load()) / impl->bytesPerSecond;
    if (length <= 0) {
        return 0;
    }
    return slot.loop ? std::fmod(played, length) : std::min(played, length);
}

} // namespace engine
