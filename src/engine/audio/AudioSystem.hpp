#pragma once

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/ClipCatalog.hpp"
#include "engine/audio/PlayedLog.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioSource;
class ComponentRegistry;

// The app's sound: one backend, the clips loaded from a folder, the volumes and the record of
// what every audio source did.
class AudioSystem {
public:
    enum class Backend { Null, Mixer };

    // Asking for the mixer where no device opens gives the null backend, with a log line.
    AudioSystem(Log& log, const Time& time, Backend wanted = Backend::Null, std::string clipDirectory = {});
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    ~AudioSystem();

    static void RegisterComponents(ComponentRegistry& registry);

    Backend ActiveBackend() const { return active; }
    AudioBackend& Device() { return *backend; }
    const AudioBackend& Device() const { return *backend; }

    // Clips are `<directory>/<name>.wav` (or `.ogg` when there is no such WAV file), or the file
    // clips.json in that folder gives for the name.
    // Changing the folder forgets the clips loaded so far.
    void SetClipDirectory(std::string directory);
    const std::string& ClipDirectory() const { return clipDirectory; }
    const ClipCatalog& Catalog() const { return catalog; }
    // A clip of silence under a name, for tests and for sounds not built yet.
    void DefineSilentClip(const std::string& name, double seconds);
    // Loads on first use; -1 (logged once, naming the file) when the clip is missing or bad.
    int ClipSlot(const std::string& name);
    bool HasClip(const std::string& name) { return ClipSlot(name) >= 0; }
    double ClipLength(const std::string& name);

    // Each from 0 to 1; a voice plays at master × its group's volume × its source's volume.
    float MasterVolume() const { return masterVolume; }
    float MusicVolume() const { return musicVolume; }
    float EffectsVolume() const { return effectsVolume; }
    void SetMasterVolume(float value);
    void SetMusicVolume(float value);
    void SetEffectsVolume(float value);
    float GroupGain(bool music) const;

    PlayedLog& Played() { return played; }
    const PlayedLog& Played() const { return played; }
    void Record(const AudioSource& source, const std::string& clip, AudioEvent event);

    const std::vector<AudioSource*>& Sources() const { return sources; }
    void Attach(AudioSource& source);
    void Detach(AudioSource& source);

    Log& GetLog() { return *log; }

private:
    struct LoadedClip {
        int slot = -1;
    };

    void ApplyVolumes();
    std::string PathFor(const std::string& name) const;

    Log* log;
    const Time* time;
    Backend active = Backend::Null;
    std::unique_ptr<AudioBackend> backend;
    std::string clipDirectory;
    ClipCatalog catalog;
    std::unordered_map<std::string, LoadedClip> clips;
    float masterVolume = 1;
    float musicVolume = 1;
    float effectsVolume = 1;
    PlayedLog played;
    std::vector<AudioSource*> sources;
};

} // namespace engine
