/*
 * Picks the sound backend, turns clip names into backend slots and passes volume changes on to the
 * sources. A name goes to ClipSlot, which gets a path from PathFor, has the backend load it and
 * remembers the slot; PathFor looks first in the catalogue that SetClipDirectory read. Sources
 * join the shared `sources` list through Attach and leave through Detach, and the volume setters
 * walk that list so each source reapplies its volume.
 */
#include "engine/audio/AudioSystem.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/MixerAudioBackend.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/ComponentRegistry.hpp"

#include <algorithm>
#include <filesystem>

namespace engine {

namespace {

constexpr const char* CatalogFile = "clips.json";
constexpr const char* DefaultExtension = ".wav";
constexpr const char* CompressedExtension = ".ogg"; // music; found when no WAV file has the name

// Clip names and catalogue files come from data; only a plain file name inside the clip folder is
// accepted, so no name can reach a file elsewhere.
bool PlainFileName(const std::string& name) {
    // "step 1.wav" passes, while "../a.wav" and "sfx/a.wav" fail. Path separators are refused by
    // not being among the characters permitted below.
    if (name.empty() || name.front() == '.' || name.find("..") != std::string::npos) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == ' ';
    });
}

float Unit(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

AudioSystem::AudioSystem(Log& logTarget, const Time& clock, Backend wanted, std::string directory)
    : log(&logTarget), time(&clock) {
    if (wanted == Backend::Mixer) {
        std::string error;
        backend = MixerAudioBackend::Open(error);
        if (backend) {
            active = Backend::Mixer;
        } else {
            log->Warning("audio: no sound device (" + error + "), playing silently");
        }
    }
    // Covers both a request for silence and a mixer that failed to open, so `backend` is set from
    // here on; Device and the clip methods dereference it without a check.
    if (!backend) {
        backend = std::make_unique<NullAudioBackend>(clock);
        active = Backend::Null;
    }
    SetClipDirectory(std::move(directory));
}

AudioSystem::~AudioSystem() {
    // Sources may outlive the system (scenes are torn down after it); they must not reach back.
    for (AudioSource* source : sources) {
        // The backend is destroyed right after this body, so the voice ids are dropped along with
        // the pointer.
        source->system = nullptr;
        source->voice = 0;
        source->oneShots.clear();
    }
}

void AudioSystem::RegisterComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>();
}

void AudioSystem::SetClipDirectory(std::string directory) {
    clipDirectory = std::move(directory);
    // Silent clips and remembered failures go too. Only the name lookup is emptied; nothing is
    // unloaded from the backend here.
    clips.clear();
    catalog = ClipCatalog();
    if (clipDirectory.empty()) {
        return;
    }
    std::filesystem::path catalogPath = std::filesystem::path(clipDirectory) / CatalogFile;
    std::error_code ec;
    if (std::filesystem::exists(catalogPath, ec)) {
        std::string error;
        if (!catalog.Load(catalogPath.string(), error)) {
            log->Error("audio: " + error);
        }
    }
}

void AudioSystem::DefineSilentClip(const std::string& name, double seconds) {
    // Shares the map that ClipSlot searches first, so the silent clip wins over a file of the same
    // name and replaces a remembered failure.
    clips[name] = LoadedClip{backend->MakeSilence(seconds)};
}

std::string AudioSystem::PathFor(const std::string& name) const {
    std::string file = name + DefaultExtension;
    const ClipCatalog::Entry* entry = catalog.Find(name);
    if (entry) {
        file = entry->file;
    }
    if (!PlainFileName(file)) {
        return {};
    }
    std::filesystem::path path = std::filesystem::path(clipDirectory) / file;
    std::error_code ec;
    // Without a catalogue entry, "theme" tries theme.wav, then theme.ogg. If neither exists the
    // WAV path is returned, so ClipSlot's error names that file. A catalogue entry gets no such
    // fallback.
    if (!entry && !std::filesystem::exists(path, ec)) {
        std::filesystem::path compressed =
            std::filesystem::path(clipDirectory) / (name + CompressedExtension);
        if (std::filesystem::exists(compressed, ec)) {
            return compressed.string();
        }
    }
    return path.string();
}

int AudioSystem::ClipSlot(const std::string& name) {
    if (name.empty()) {
        return -1;
    }
    auto found = clips.find(name);
    if (found != clips.end()) {
        return found->second.slot;
    }
    // Inserted with slot -1 before anything can fail, so a bad clip is found by the lookup above
    // next time and is neither retried nor logged again until the folder changes.
    LoadedClip& loaded = clips[name];
    std::string path = PathFor(name);
    if (path.empty()) {
        log->Error("audio: clip '" + name + "' does not name a file in the clip folder");
        return -1;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        log->Error("audio: cannot load clip '" + name + "': no file " + path);
        return -1;
    }
    std::string error;
    loaded.slot = backend->Load(path, error);
    if (loaded.slot < 0) {
        log->Error("audio: cannot load clip '" + name + "' from " + path + ": " + error);
    }
    return loaded.slot;
}

double AudioSystem::ClipLength(const std::string& name) {
    // Asking for a length loads the clip if it has not been used yet.
    int slot = ClipSlot(name);
    return slot >= 0 ? backend->Length(slot) : 0.0;
}

void AudioSystem::SetMasterVolume(float value) {
    masterVolume = Unit(value);
    ApplyVolumes();
}

void AudioSystem::SetMusicVolume(float value) {
    musicVolume = Unit(value);
    ApplyVolumes();
}

void AudioSystem::SetEffectsVolume(float value) {
    effectsVolume = Unit(value);
    ApplyVolumes();
}

float AudioSystem::GroupGain(bool music) const {
    // With master 0.5 and music 0.8, music gets 0.4. The setters keep each factor within 0 to 1,
    // so the product stays there too.
    return masterVolume * (music ? musicVolume : effectsVolume);
}

void AudioSystem::ApplyVolumes() {
    // ApplyVolume must not attach or detach sources, as that would invalidate this loop.
    for (AudioSource* source : sources) {
        source->ApplyVolume();
    }
}

void AudioSystem::Record(const AudioSource& source, const std::string& clip, AudioEvent event) {
    played.Add(PlayedEntry{source.Object().Name(), clip, event, time->time, time->frameCount, source.Mute()});
}

void AudioSystem::Attach(AudioSource& source) {
    // A source is listed once however often it attaches. The list holds plain pointers, so a
    // source has to detach before it is destroyed.
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) {
        sources.push_back(&source);
    }
}

void AudioSystem::Detach(AudioSource& source) {
    std::erase(sources, &source);
}

} // namespace engine
