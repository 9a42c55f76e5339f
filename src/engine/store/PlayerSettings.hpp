#pragma once

#include <string_view>

namespace engine {

class ProgressStore;

// The player's choices that are not progress: volumes, the touch buttons' size, opacity and side, and
// the window. They are kept in the progress store under keys of their own, all starting "Settings.",
// so no key the game reads for its progress changes meaning. A value outside its range (an old or
// edited file) reads as the nearest value inside it.
struct PlayerSettings {
    static constexpr std::string_view SoundVolumeKey = "Settings.SoundVolume";   // percent
    static constexpr std::string_view MusicVolumeKey = "Settings.MusicVolume";   // percent
    static constexpr std::string_view TouchSizeKey = "Settings.TouchSize";       // percent of the design
    static constexpr std::string_view TouchOpacityKey = "Settings.TouchOpacity"; // percent, alpha at rest
    static constexpr std::string_view LeftHandedKey = "Settings.LeftHanded";     // 1: buttons mirrored
    static constexpr std::string_view FullscreenKey = "Settings.Fullscreen";     // 1: full screen
    static constexpr std::string_view WindowWidthKey = "Settings.WindowWidth";   // pixels, windowed
    static constexpr std::string_view WindowHeightKey = "Settings.WindowHeight"; // pixels, windowed

    struct Range {
        int low, high, fallback;
    };
    static constexpr Range SoundVolumeRange{0, 100, 100};
    static constexpr Range MusicVolumeRange{0, 100, 100};
    static constexpr Range TouchSizeRange{60, 160, 100};
    static constexpr Range TouchOpacityRange{10, 100, 50};
    static constexpr Range WindowWidthRange{320, 16384, 1280};
    static constexpr Range WindowHeightRange{180, 16384, 720};

    int soundVolume = SoundVolumeRange.fallback;
    int musicVolume = MusicVolumeRange.fallback;
    int touchSize = TouchSizeRange.fallback;
    int touchOpacity = TouchOpacityRange.fallback;
    bool leftHanded = false;
    bool fullscreen = false;
    int windowWidth = WindowWidthRange.fallback;
    int windowHeight = WindowHeightRange.fallback;

    static PlayerSettings Load(const ProgressStore& store);
    void Save(ProgressStore& store) const;

    static int Clamp(int value, Range range);
};

} // namespace engine
