/*
 * Plays clips through SDL_mixer, whose functions are looked up at run time. Open loads the
 * library, opens the device and splits the channels into a music group and an effects group; Load
 * and MakeSilence then add clips, and Start plays one either on the single music stream or on a
 * channel. Start returns a voice id, and the other voice methods compare it with `streamVoice`
 * first and then search the channels through ChannelOf. The audio thread adds to each channel's
 * byte count, from which Position works out the time.
 */
#include "engine/audio/MixerAudioBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <type_traits>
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
constexpr const char* StreamedExtension = ".ogg"; // compressed music, streamed rather than decoded

// Runs on the audio thread for every block a channel mixes, muted or not, so the count is the
// channel's true position.
void CountBytes(int /*channel*/, void* /*stream*/, int length, void* counter) {
    // Atomic because Position reads the count from another thread while the audio thread adds to
    // it.
    static_cast<std::atomic<std::uint64_t>*>(counter)->fetch_add(static_cast<std::uint64_t>(length));
}

int ToMixerVolume(float volume) {
    // Maps 0.5 to 64 of 128. The clamp also matters because the mixer takes a negative volume as a
    // query and would leave the volume unchanged.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

// SDL_mixer, opened when a sound device is wanted: headless runs never load it, nor the decoders
// and sound servers it brings with it.
struct MixerLibrary {
    // decltype takes only the type from the SDL_mixer header, so naming these functions does not
    // link the program to the library. Open must succeed before any of them is called.
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_ReserveChannels) reserveChannels = nullptr;
    decltype(&Mix_GroupChannels) groupChannels = nullptr;
    decltype(&Mix_GroupAvailable) groupAvailable = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_RegisterEffect) registerEffect = nullptr;
    decltype(&Mix_UnregisterAllEffects) unregisterAllEffects = nullptr;
    decltype(&Mix_LoadMUS) loadMus = nullptr;
    decltype(&Mix_FreeMusic) freeMusic = nullptr;
    decltype(&Mix_MusicDuration) musicDuration = nullptr;
    decltype(&Mix_PlayMusic) playMusic = nullptr;
    decltype(&Mix_HaltMusic) haltMusic = nullptr;
    decltype(&Mix_PauseMusic) pauseMusic = nullptr;
    decltype(&Mix_ResumeMusic) resumeMusic = nullptr;
    decltype(&Mix_VolumeMusic) volumeMusic = nullptr;
    decltype(&Mix_PlayingMusic) playingMusic = nullptr;
    decltype(&Mix_GetMusicPosition) getMusicPosition = nullptr;

    // False with `error` set when the library or one of its functions is missing. The library
    // stays loaded for the rest of the run, as its decoders may have registered exit handlers.
    bool Open(std::string& error) {
        void* handle = nullptr;
        for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}) {
            // RTLD_NOW resolves the library's symbols here, so an unresolved one fails the load
            // instead of a later call. RTLD_LOCAL keeps its symbols from being used to resolve
            // those of other libraries.
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) {
                break;
            }
        }
        if (!handle) {
            const char* why = dlerror();
            error = std::string("SDL_mixer could not be loaded: ") + (why ? why : "not found");
            return false;
        }
        bool found = true;
        auto bind = [&](auto& fn, const char* symbol) {
            // `fn` is a reference to one of the members above, so the reference is stripped to get
            // the pointer type to cast to.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, symbol));
            // Only the first missing function is reported; the rest are still looked up.
            if (!fn && found) {
                found = false;
                error = std::string("SDL_mixer has no ") + symbol;
            }
        };
        bind(openAudio, "Mix_OpenAudio");
        bind(querySpec, "Mix_QuerySpec");
        bind(closeAudio, "Mix_CloseAudio");
        bind(allocateChannels, "Mix_AllocateChannels");
        bind(reserveChannels, "Mix_ReserveChannels");
        bind(groupChannels, "Mix_GroupChannels");
        bind(groupAvailable, "Mix_GroupAvailable");
        bind(loadWavRw, "Mix_LoadWAV_RW");
        bind(quickLoadRaw, "Mix_QuickLoad_RAW");
        bind(freeChunk, "Mix_FreeChunk");
        bind(playChannelTimed, "Mix_PlayChannelTimed");
        bind(haltChannel, "Mix_HaltChannel");
        bind(pause, "Mix_Pause");
        bind(resume, "Mix_Resume");
        bind(playing, "Mix_Playing");
        bind(volume, "Mix_Volume");
        bind(registerEffect, "Mix_RegisterEffect");
        bind(unregisterAllEffects, "Mix_UnregisterAllEffects");
        bind(loadMus, "Mix_LoadMUS");
        bind(freeMusic, "Mix_FreeMusic");
        bind(musicDuration, "Mix_MusicDuration");
        bind(playMusic, "Mix_PlayMusic");
        bind(haltMusic, "Mix_HaltMusic");
        bind(pauseMusic, "Mix_PauseMusic");
        bind(resumeMusic, "Mix_ResumeMusic");
        bind(volumeMusic, "Mix_VolumeMusic");
        bind(playingMusic, "Mix_PlayingMusic");
        bind(getMusicPosition, "Mix_GetMusicPosition");
        return found;
    }

    Mix_Chunk* LoadFile(const std::string& path) const {
        // The 1 makes the mixer close the file itself. A file that cannot be opened gives a null
        // stream, for which the mixer returns null. Samples are converted to the device's format,
        // which is why chunk sizes can be divided by `bytesPerSecond`.
        return loadWavRw(SDL_RWFromFile(path.c_str(), "rb"), 1);
    }
};

struct MixerAudioBackend::Impl {
    struct Channel {
        // Stays set after the sound ends, until Stop or the next Start on this channel, so a
        // finished voice can still be found.
        VoiceId voice = 0;
        int clip = -1;
        bool loop = false;
        // Bytes mixed since the sound started, in the device's format.
        std::atomic<std::uint64_t> bytes{0};
    };
    // A clip is either decoded whole (effects) or a compressed file the music player streams; a
    // streamed clip started as an effect is decoded the first time that happens.
    struct Clip {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        std::string path;
        double seconds = 0;
    };

    MixerLibrary mix;
    // Clips are only ever appended, so an index returned by Load or MakeSilence stays valid.
    std::vector<Clip> clips;
    // The mixer plays from this memory without copying it. Growing the outer vector moves the
    // inner ones but leaves their buffers in place.
    std::vector<std::vector<Uint8>> silence; // sample memory of the silent clips
    // Indexed by mixer channel number and created at full size. It must not be resized: the audio
    // thread holds the address of each playing channel's `bytes`, and an atomic cannot be moved.
    std::vector<Channel> channels = std::vector<Channel>(MusicChannels + EffectChannels);
    double bytesPerSecond = 0;
    // Starts at 1 because 0 means no voice. Ids are counted up and not handed out again, so an old
    // id does not match a newer sound.
    VoiceId nextVoice = 1;
    // The one voice the music player streams, if any.
    VoiceId streamVoice = 0;
    // Meaningful only while `streamVoice` is not 0.
    int streamClip = -1;
    bool streamLoop = false;

    bool Valid(int clip) const { return clip >= 0 && clip < static_cast<int>(clips.size()); }
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    auto state = std::make_unique<Impl>();
    MixerLibrary& mix = state->mix;
    if (!mix.Open(error)) {
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (mix.openAudio(SampleRate, AUDIO_S16SYS, OutputChannels, BufferSamples) != 0) {
        error = SDL_GetError();
        // Undoes the successful SDL_InitSubSystem, since no backend object will exist to do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The device may have opened with other settings than those asked for, so the real ones are
    // read back.
    mix.querySpec(&frequency, &format, &channels);
    // At 44100 Hz, stereo and 16 bits this is 44100 × 2 × 2 = 176400.
    state->bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    mix.allocateChannels(MusicChannels + EffectChannels);
    mix.reserveChannels(MusicChannels);
    // Both ends are inclusive: channels 0 and 1 are for music, 2 to 31 for effects.
    mix.groupChannels(0, MusicChannels - 1, MusicGroup);
    mix.groupChannels(MusicChannels, MusicChannels + EffectChannels - 1, EffectGroup);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::move(state)));
}

MixerAudioBackend::MixerAudioBackend(std::unique_ptr<Impl> state) : impl(std::move(state)) {}

MixerAudioBackend::~MixerAudioBackend() {
    MixerLibrary& mix = impl->mix;
    // Everything is halted before its samples are freed, and freed before the device closes. The
    // memory in `silence` goes last, with `impl`; freeing a silent chunk does not free its buffer.
    mix.haltChannel(-1);
    mix.haltMusic();
    for (Impl::Clip& clip : impl->clips) {
        if (clip.chunk) {
            mix.freeChunk(clip.chunk);
        }
        if (clip.music) {
            mix.freeMusic(clip.music);
        }
    }
    mix.closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::Load(const std::string& path, std::string& error) {
    Impl::Clip clip;
    clip.path = path;
    // The comparison is case sensitive, so a file ending in ".OGG" is decoded whole like a WAV
    // file.
    if (std::filesystem::path(path).extension() == StreamedExtension) {
        // Only the headers are read now; the samples are decoded as they play.
        clip.music = impl->mix.loadMus(path.c_str());
        if (!clip.music) {
            error = SDL_GetError();
            return -1;
        }
        // The mixer gives a negative duration when it cannot tell; that becomes 0, for which
        // Position reports 0.
        clip.seconds = std::max(0.0, impl->mix.musicDuration(clip.music));
    } else {
        clip.chunk = impl->mix.LoadFile(path);
        if (!clip.chunk) {
            error = SDL_GetError();
            return -1;
        }
        // A chunk of 352800 bytes at 176400 bytes per second lasts 2 seconds.
        clip.seconds = clip.chunk->alen / impl->bytesPerSecond;
    }
    impl->clips.push_back(std::move(clip));
    return static_cast<int>(impl->clips.size()) - 1;
}

int MixerAudioBackend::MakeSilence(double seconds) {
    // Bytes in one sample frame: 176400 / 44100 = 4 for 16-bit stereo.
    int frameBytes = static_cast<int>(impl->bytesPerSecond / SampleRate);
    // Half a second gives 22050 frames, or 88200 bytes at 4 bytes each. A length of zero or less
    // still gives one frame, so the buffer is not empty.
    auto frames = static_cast<std::size_t>(std::max(1.0, seconds * SampleRate));
    impl->silence.emplace_back(frames * static_cast<std::size_t>(frameBytes), Uint8{0});
    auto& samples = impl->silence.back();
    Impl::Clip clip;
    clip.chunk = impl->mix.quickLoadRaw(samples.data(), static_cast<Uint32>(samples.size()));
    clip.seconds = clip.chunk ? clip.chunk->alen / impl->bytesPerSecond : 0;
    // `path` stays empty, which tells Start there is no file to decode. If the chunk could not be
    // made, the clip still takes a slot, with length 0, and Start returns 0 for it.
    impl->clips.push_back(std::move(clip));
    return static_cast<int>(impl->clips.size()) - 1;
}

double MixerAudioBackend::Length(int clip) const {
    return impl->Valid(clip) ? impl->clips[static_cast<std::size_t>(clip)].seconds : 0;
}

VoiceId MixerAudioBackend::Start(int clip, bool loop, float volume, bool music) {
    if (!impl->Valid(clip)) {
        return 0;
    }
    MixerLibrary& mix = impl->mix;
    Impl::Clip& sound = impl->clips[static_cast<std::size_t>(clip)];
    // The stream is used only when the clip is a compressed file and is started as music; every
    // other combination plays on a channel.
    if (sound.music && music) {
        // One stream at a time: a new track replaces the one playing.
        mix.haltMusic();
        mix.volumeMusic(ToMixerVolume(volume));
        // Here 1 means play once, while for a channel the count is of extra repeats, so there 0
        // means once. In both, -1 loops without end.
        if (mix.playMusic(sound.music, loop ? -1 : 1) != 0) {
            // The earlier track has already been halted, so its id must not stay behind as the
            // current stream.
            impl->streamVoice = 0;
            return 0;
        }
        // Overwriting the id makes the replaced track's voice unknown, so Active reports it as
        // finished.
        impl->streamVoice = impl->nextVoice++;
        impl->streamClip = clip;
        impl->streamLoop = loop;
        return impl->streamVoice;
    }
    if (!sound.chunk && !sound.path.empty()) {
        // The decoded chunk is kept beside the stream handle, so later starts on a channel reuse
        // it.
        sound.chunk = mix.LoadFile(sound.path);
    }
    if (!sound.chunk) {
        return 0;
    }
    // Finds a channel of the group that is not playing; a paused one counts as playing. Music may
    // spill over into the effects channels, but effects do not take the music ones. When nothing
    // is free the new sound is dropped and no playing sound is cut off.
    int channel = mix.groupAvailable(music ? MusicGroup : EffectGroup);
    if (channel < 0 && music) {
        channel = mix.groupAvailable(EffectGroup);
    }
    if (channel < 0) {
        return 0;
    }
    Impl::Channel& slot = impl->channels[static_cast<std::size_t>(channel)];
    // A finished channel may still hold its old counter; clear it before the new sound starts so
    // no block of the new sound is missed or counted twice.
    mix.haltChannel(channel);
    mix.unregisterAllEffects(channel);
    slot.bytes.store(0);
    // Volume and counter are both set before playback begins, so the first block is mixed at the
    // right level and counted.
    mix.volume(channel, ToMixerVolume(volume));
    mix.registerEffect(channel, CountBytes, nullptr, &slot.bytes);
    // The final -1 sets no time limit.
    if (mix.playChannelTimed(channel, sound.chunk, loop ? -1 : 0, -1) < 0) {
        mix.unregisterAllEffects(channel);
        return 0;
    }
    slot.voice = impl->nextVoice++;
    slot.clip = clip;
    slot.loop = loop;
    return slot.voice;
}

int MixerAudioBackend::ChannelOf(VoiceId voice) const {
    // Unused channels hold voice 0, so without this test a 0 would match the first of them.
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
    // `streamVoice` is 0 when no stream was started, so the test for 0 keeps an empty id from
    // matching it. The methods below do the same.
    if (voice != 0 && voice == impl->streamVoice) {
        impl->mix.haltMusic();
        impl->streamVoice = 0;
        return;
    }
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        impl->mix.haltChannel(channel);
        // Forgetting the id makes a second Stop do nothing, even after the channel has been given
        // to another sound.
        impl->channels[static_cast<std::size_t>(channel)].voice = 0;
    }
}

void MixerAudioBackend::Pause(VoiceId voice) {
    if (voice != 0 && voice == impl->streamVoice) {
        impl->mix.pauseMusic();
        return;
    }
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        // A paused channel mixes no blocks, so its byte count, and with it Position, stands still.
        impl->mix.pause(channel);
    }
}

void MixerAudioBackend::Resume(VoiceId voice) {
    if (voice != 0 && voice == impl->streamVoice) {
        impl->mix.resumeMusic();
        return;
    }
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        impl->mix.resume(channel);
    }
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (voice != 0 && voice == impl->streamVoice) {
        // A muted stream goes on being decoded, so it unmutes where it has got to.
        impl->mix.volumeMusic(ToMixerVolume(volume));
        return;
    }
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        impl->mix.volume(channel, ToMixerVolume(volume));
    }
}

float MixerAudioBackend::Volume(VoiceId voice) const {
    if (voice != 0 && voice == impl->streamVoice) {
        // Passing -1 reads the volume without changing it. The result comes in steps of 1/128, so
        // it can differ slightly from the value that was set.
        return static_cast<float>(impl->mix.volumeMusic(-1)) / MIX_MAX_VOLUME;
    }
    int channel = ChannelOf(voice);
    return channel >= 0 ? static_cast<float>(impl->mix.volume(channel, -1)) / MIX_MAX_VOLUME : 0.0f;
}

bool MixerAudioBackend::Active(VoiceId voice) const {
    if (voice != 0 && voice == impl->streamVoice) {
        // Stays true while paused, as the mixer counts paused music as playing; the same holds for
        // channels below.
        return impl->mix.playingMusic() != 0;
    }
    int channel = ChannelOf(voice);
    return channel >= 0 && impl->mix.playing(channel) != 0;
}

double MixerAudioBackend::Position(VoiceId voice) const {
    if (voice != 0 && voice == impl->streamVoice) {
        const Impl::Clip& clip = impl->clips[static_cast<std::size_t>(impl->streamClip)];
        double at = impl->mix.getMusicPosition(clip.music);
        // The mixer returns a negative position when it cannot tell. The length test keeps fmod
        // from dividing by 0.
        if (at < 0 || clip.seconds <= 0) {
            return 0;
        }
        return impl->streamLoop ? std::fmod(at, clip.seconds) : std::min(at, clip.seconds);
    }
    int channel = ChannelOf(voice);
    if (channel < 0) {
        return 0;
    }
    const Impl::Channel& slot = impl->channels[static_cast<std::size_t>(channel)];
    double length = Length(slot.clip);
    // 441000 bytes at 176400 per second is 2.5 seconds. In a 2-second clip that gives 0.5 when
    // looping and 2 otherwise.
    double played = static_cast<double>(slot.bytes.load()) / impl->bytesPerSecond;
    if (length <= 0) {
        return 0;
    }
    return slot.loop ? std::fmod(played, length) : std::min(played, length);
}

} // namespace engine
