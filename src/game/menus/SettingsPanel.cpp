#include "game/menus/SettingsPanel.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/PlayerSettingsApply.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"

#include <string>

namespace game {

namespace {
constexpr int SettingStep = 10; // percent per press of a row's minus or plus

constexpr const char* SwitchOn = "ui/button/wide_on/0";
constexpr const char* SwitchOff = "ui/button/wide_off/0";

void Light(engine::UiImage* button, bool on) {
    if (button != nullptr) {
        button->sprite = on ? SwitchOn : SwitchOff;
    }
}

void SetText(engine::UiText* label, const std::string& text) {
    if (label) {
        label->text = text;
    }
}

std::string OnOff(bool on) {
    return on ? "ON" : "OFF";
}
} // namespace

void SettingsPanel::Fields(engine::FieldVisitor& v) {
    v.Field("panel", panel);
    v.Field("soundText", soundText);
    v.Field("musicText", musicText);
    v.Field("touchSizeText", touchSizeText);
    v.Field("touchOpacityText", touchOpacityText);
    v.Field("leftHandedText", leftHandedText);
    v.Field("fullscreenText", fullscreenText);
    v.Field("leftHandedToggle", leftHandedToggle);
    v.Field("fullscreenToggle", fullscreenToggle);
}

void SettingsPanel::Methods(engine::MethodList& m) {
    m.Add("Open", [this] { Open(); });
    m.Add("Close", [this] { Close(); });
    m.Add("SoundDown", [this] { SoundDown(); });
    m.Add("SoundUp", [this] { SoundUp(); });
    m.Add("MusicDown", [this] { MusicDown(); });
    m.Add("MusicUp", [this] { MusicUp(); });
    m.Add("TouchSizeDown", [this] { TouchSizeDown(); });
    m.Add("TouchSizeUp", [this] { TouchSizeUp(); });
    m.Add("TouchOpacityDown", [this] { TouchOpacityDown(); });
    m.Add("TouchOpacityUp", [this] { TouchOpacityUp(); });
    m.Add("ToggleLeftHanded", [this] { ToggleLeftHanded(); });
    m.Add("ToggleFullscreen", [this] { ToggleFullscreen(); });
}

void SettingsPanel::Start() {
    Show(Current());
}

void SettingsPanel::Update() {
    // A hidden panel skips the reload, so the store is read each frame only while the labels can
    // be seen.
    if (panel && panel->ActiveSelf()) {
        Show(Current());
    }
}

engine::PlayerSettings SettingsPanel::Current() const {
    // Without a store the defaults stand in, so each press then starts from them again and its
    // result is applied but not kept.
    return Context().store ? engine::PlayerSettings::Load(*Context().store) : engine::PlayerSettings{};
}

void SettingsPanel::Open() {
    // The labels are filled before the panel appears, so it does not open on old values.
    Show(Current());
    if (panel) {
        panel->SetActive(true);
    }
}

void SettingsPanel::Close() {
    if (panel) {
        panel->SetActive(false);
    }
}

void SettingsPanel::Step(int engine::PlayerSettings::*value, engine::PlayerSettings::Range range,
                         int direction) {
    engine::PlayerSettings settings = Current();
    // The member pointer lets one routine serve all four percentages. A value of 50 with direction
    // -1 gives 50 - 10 = 40, which Clamp then holds within the row's range.
    settings.*value = engine::PlayerSettings::Clamp(settings.*value + direction * SettingStep, range);
    Change(settings);
}

void SettingsPanel::ToggleLeftHanded() {
    engine::PlayerSettings settings = Current();
    settings.leftHanded = !settings.leftHanded;
    Change(settings);
}

void SettingsPanel::ToggleFullscreen() {
    engine::PlayerSettings settings = Current();
    settings.fullscreen = !settings.fullscreen;
    Change(settings);
}

void SettingsPanel::Change(const engine::PlayerSettings& settings) {
    if (Context().store) {
        settings.Save(*Context().store);
    }
    // Applied even when there is no store to save to, and shown from the same values rather than
    // from a second load.
    engine::ApplyPlayerSettings(Context(), settings);
    Show(settings);
}

void SettingsPanel::Show(const engine::PlayerSettings& settings) {
    SetText(soundText, std::to_string(settings.soundVolume) + "%");
    SetText(musicText, std::to_string(settings.musicVolume) + "%");
    SetText(touchSizeText, std::to_string(settings.touchSize) + "%");
    SetText(touchOpacityText, std::to_string(settings.touchOpacity) + "%");
    SetText(leftHandedText, OnOff(settings.leftHanded));
    SetText(fullscreenText, OnOff(settings.fullscreen));
    Light(leftHandedToggle, settings.leftHanded);
    Light(fullscreenToggle, settings.fullscreen);
}

} // namespace game
