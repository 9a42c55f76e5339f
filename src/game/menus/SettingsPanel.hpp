#pragma once

#include "engine/core/Component.hpp"
#include "engine/store/PlayerSettings.hpp"

namespace engine {
class UiImage;
class UiText;
} // namespace engine

namespace game {

// The settings panel of the home screen and the pause menu: sound and music volume, the touch
// buttons' size and opacity, the left-handed (mirrored) touch layout and full screen. Every change
// is saved at once under the settings' own keys and put into effect.
class SettingsPanel : public engine::Component {
public:
    FERNHOP_COMPONENT(SettingsPanel)

    engine::GameObject* panel = nullptr;
    engine::UiText* soundText = nullptr;
    engine::UiText* musicText = nullptr;
    engine::UiText* touchSizeText = nullptr;
    engine::UiText* touchOpacityText = nullptr;
    engine::UiText* leftHandedText = nullptr;
    engine::UiText* fullscreenText = nullptr;
    // The two switches' buttons: lit green while ON, plain while OFF, so the state shows at a glance.
    engine::UiImage* leftHandedToggle = nullptr;
    engine::UiImage* fullscreenToggle = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Start() override;
    // While open, the labels follow what changes elsewhere (F11 and Alt+Enter toggle full screen).
    void Update() override;

    void Open();
    void Close();
    void SoundDown() {
        Step(&engine::PlayerSettings::soundVolume, engine::PlayerSettings::SoundVolumeRange, -1);
    }
    void SoundUp() {
        Step(&engine::PlayerSettings::soundVolume, engine::PlayerSettings::SoundVolumeRange, 1);
    }
    void MusicDown() {
        Step(&engine::PlayerSettings::musicVolume, engine::PlayerSettings::MusicVolumeRange, -1);
    }
    void MusicUp() {
        Step(&engine::PlayerSettings::musicVolume, engine::PlayerSettings::MusicVolumeRange, 1);
    }
    void TouchSizeDown() {
        Step(&engine::PlayerSettings::touchSize, engine::PlayerSettings::TouchSizeRange, -1);
    }
    void TouchSizeUp() {
        Step(&engine::PlayerSettings::touchSize, engine::PlayerSettings::TouchSizeRange, 1);
    }
    void TouchOpacityDown() {
        Step(&engine::PlayerSettings::touchOpacity, engine::PlayerSettings::TouchOpacityRange, -1);
    }
    void TouchOpacityUp() {
        Step(&engine::PlayerSettings::touchOpacity, engine::PlayerSettings::TouchOpacityRange, 1);
    }
    void ToggleLeftHanded();
    void ToggleFullscreen();

    // What the panel shows and what the store holds.
    engine::PlayerSettings Current() const;

private:
    void Step(int engine::PlayerSettings::*value, engine::PlayerSettings::Range range, int direction);
    void Change(const engine::PlayerSettings& settings);
    void Show(const engine::PlayerSettings& settings);
};

} // namespace game
