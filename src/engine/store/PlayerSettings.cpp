/*
 * Copies settings between the struct and the progress store, clamping numbers both ways so that an
 * out-of-range value neither reaches the game from the file nor is saved from a field.
 */
#include "engine/store/PlayerSettings.hpp"

#include "engine/store/ProgressStore.hpp"

#include <algorithm>

namespace engine {

namespace {

// With TouchSizeRange, a stored 500 reads as 160, while a missing key reads as the fallback, 100.
int Read(const ProgressStore& store, std::string_view key, PlayerSettings::Range range) {
    return PlayerSettings::Clamp(store.GetInt(key, range.fallback), range);
}

// Only a stored 1 is true; a missing key, 0 or 2 reads as false.
bool ReadFlag(const ProgressStore& store, std::string_view key) {
    return store.GetInt(key, 0) == 1;
}

// Each write is a commit of its own, so unchanged values are not written again.
void Write(ProgressStore& store, std::string_view key, int value) {
    // GetInt returns its default for a missing key, which could equal `value`, so HasKey ensures
    // the key still gets written.
    if (!store.HasKey(key) || store.GetInt(key) != value) {
        store.SetInt(key, value);
    }
}

} // namespace

// std::clamp needs low to be no greater than high, so any new Range must keep that order.
int PlayerSettings::Clamp(int value, Range range) {
    return std::clamp(value, range.low, range.high);
}

PlayerSettings PlayerSettings::Load(const ProgressStore& store) {
    PlayerSettings s;
    s.soundVolume = Read(store, SoundVolumeKey, SoundVolumeRange);
    s.musicVolume = Read(store, MusicVolumeKey, MusicVolumeRange);
    s.touchSize = Read(store, TouchSizeKey, TouchSizeRange);
    s.touchOpacity = Read(store, TouchOpacityKey, TouchOpacityRange);
    s.leftHanded = ReadFlag(store, LeftHandedKey);
    s.fullscreen = ReadFlag(store, FullscreenKey);
    s.windowWidth = Read(store, WindowWidthKey, WindowWidthRange);
    s.windowHeight = Read(store, WindowHeightKey, WindowHeightRange);
    return s;
}

void PlayerSettings::Save(ProgressStore& store) const {
    Write(store, SoundVolumeKey, Clamp(soundVolume, SoundVolumeRange));
    Write(store, MusicVolumeKey, Clamp(musicVolume, MusicVolumeRange));
    Write(store, TouchSizeKey, Clamp(touchSize, TouchSizeRange));
    Write(store, TouchOpacityKey, Clamp(touchOpacity, TouchOpacityRange));
    Write(store, LeftHandedKey, leftHanded ? 1 : 0);
    Write(store, FullscreenKey, fullscreen ? 1 : 0);
    Write(store, WindowWidthKey, Clamp(windowWidth, WindowWidthRange));
    Write(store, WindowHeightKey, Clamp(windowHeight, WindowHeightRange));
}

} // namespace engine
