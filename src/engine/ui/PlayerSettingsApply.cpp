/*
 * Converts the stored whole-number settings into the factors the audio and touch systems take, and
 * skips any system the context does not have.
 */
#include "engine/ui/PlayerSettingsApply.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

namespace {

constexpr float Percent = 100.0f;             // stored volumes and sizes are whole percents
constexpr float DesignedTouchOpacity = 50.0f; // percent: the opacity the buttons are drawn for

} // namespace

void ApplyPlayerSettings(EngineContext& context, const PlayerSettings& settings) {
    if (context.audio) {
        context.audio->SetEffectsVolume(static_cast<float>(settings.soundVolume) / Percent);
        context.audio->SetMusicVolume(static_cast<float>(settings.musicVolume) / Percent);
    }
    if (context.ui) {
        UiSystem::TouchStyle style;
        style.scale = static_cast<float>(settings.touchSize) / Percent;
        // Relative to the designed opacity, so 50 gives 1.0, 25 gives 0.5 and 100 gives 2.0.
        style.opacity = static_cast<float>(settings.touchOpacity) / DesignedTouchOpacity;
        style.mirrored = settings.leftHanded;
        context.ui->SetTouchStyle(style);
    }
    // The window is touched only when its mode differs, so applying unchanged settings does not
    // switch it again.
    if (context.render && context.render->Fullscreen() != settings.fullscreen) {
        context.render->SetFullscreen(settings.fullscreen);
    }
}

} // namespace engine
