#include "../../TempFolder.hpp"
#include "../HeadlessGame.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/store/PlayerSettings.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiText.hpp"
#include "game/GameComponents.hpp"
#include "game/menus/SettingsPanel.hpp"
#include "game/rules/GameFacts.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Two engines given the same folder share one set of saved progress, provided that the first has
// ended before the second starts.
std::unique_ptr<engine::Engine> StartGame(const std::filesystem::path& dataDir) {
    engine::EngineOptions eo;
    eo.headless = true;
    eo.dataDir = dataDir;
    eo.seed = 1;
    eo.registerComponents = game::RegisterGameComponents;
    auto e = std::make_unique<engine::Engine>(eo);
    e->Context().log.SetEchoLevel(engine::Log::Level::Error);
    return e;
}

// Frames in the text count from this call, not from the engine's start, so later scripts can begin
// at low numbers again. The extra frames let the last entry take effect: a script ending at frame
// 20 runs for 25.
void Replay(engine::Engine& e, const std::string& text, int extraFrames = 5) {
    auto script = std::make_shared<engine::InputScript>(engine::InputScript::Parse(text, "settings"));
    e.ReplayInput(script);
    e.RunFrames(static_cast<int>(script->lastFrame()) + extraFrames);
}

std::string Label(engine::Engine& e, const std::string& object) {
    engine::GameObject* o = e.ActiveScene()->Find(object, true);
    return o ? o->GetComponent<engine::UiText>()->text : "(missing)";
}

// The home screen's settings, changed by presses in one run of the game and found, in effect, by
// the next run on the same data folder.
TEST(SettingsPanel, ChoicesAreSavedAndPutIntoEffectInTheNextProcess) {
    TempFolder folder("settings-panel");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto first = StartGame(folder.Path());
        bool ok = first->LoadScene("Home").empty();
        Replay(*first, "fernhop-input 1\n"
                       "5 press Settings Button\n"
                       "8 press Sound Down\n10 press Sound Down\n"
                       "12 press Music Up\n" // already at the top
                       "14 press Touch Size Up\n"
                       "16 press Touch Opacity Down\n18 press Touch Opacity Down\n"
                       "20 press Left Handed Toggle\n");
        ok = ok && Label(*first, "Sound Value") == "80%" && Label(*first, "Music Value") == "100%" &&
             Label(*first, "Left Handed Value") == "ON";
        ok = ok && first->Audio().EffectsVolume() == 0.8f && first->Ui()->GetTouchStyle().mirrored;
        first.reset();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first run did not see its own changes";

    auto second = StartGame(folder.Path());
    const engine::PlayerSettings s = engine::PlayerSettings::Load(second->Store());
    EXPECT_EQ(s.soundVolume, 80);
    EXPECT_EQ(s.musicVolume, 100);
    EXPECT_EQ(s.touchSize, 110);
    EXPECT_EQ(s.touchOpacity, 30);
    EXPECT_TRUE(s.leftHanded);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_FLOAT_EQ(second->Audio().EffectsVolume(), 0.8f) << "in effect from the start";
    EXPECT_FLOAT_EQ(second->Audio().MusicVolume(), 1.0f);
    const engine::UiSystem::TouchStyle& style = second->Ui()->GetTouchStyle();
    EXPECT_TRUE(style.mirrored);
    EXPECT_FLOAT_EQ(style.scale, 1.1f);
    EXPECT_FLOAT_EQ(style.opacity, 0.6f);

    ASSERT_TRUE(second->LoadScene("Home").empty());
    Replay(*second, "fernhop-input 1\n5 press Settings Button\n");
    EXPECT_EQ(Label(*second, "Touch Opacity Value"), "30%") << "the panel shows what is stored";
    auto sprite = [&](const std::string& name) {
        return second->ActiveScene()->Find(name, true)->GetComponent<engine::UiImage>()->sprite;
    };
    EXPECT_EQ(sprite("Left Handed Toggle"), "ui/button/wide_on/0") << "a switch that is ON looks lit";
    EXPECT_EQ(sprite("Full Screen Toggle"), "ui/button/wide_off/0");
    EXPECT_EQ(second->Store().GetInt(game::GameFacts::MuteKey, -1), -1)
        << "the sound switch's own key is untouched";
}

// From the pause menu: the gear below its row opens the panel over it; Escape closes the panel,
// and a second Escape resumes the level.
TEST(SettingsPanel, ThePauseMenuOpensItAndEscapeBacksOutOneStepAtATime) {
    HeadlessGame game("settings-pause", 1);
    ASSERT_TRUE(game.engine->LoadScene("Level1").empty());
    Replay(*game.engine,
           "fernhop-input 1\n"
           "30 key.escape down\n31 key.escape up\n" // pause
           "36 pad.down down\n37 pad.down up\n"     // shows the focus on Resume
           "40 pad.down down\n41 pad.down up\n"     // Resume -> the gear
           "50 pad.jump down\n51 pad.jump up\n"     // open the settings
           "60 pad.right down\n61 pad.right up\n"   // Sound Down -> Sound Up
           "70 key.enter down\n71 key.enter up\n",  // louder: stays at 100 %
           3);
    engine::Scene& level = *game.engine->ActiveScene();
    auto shown = [&](const char* name) { return level.Find(name, true)->ActiveInHierarchy(); };
    ASSERT_TRUE(shown("Settings Menu"));
    EXPECT_TRUE(shown("Pause Menu"));
    EXPECT_EQ(game.engine->Ui()->Focus().Focused()->Object().Name(), "Sound Up");
    // Time stands still throughout, yet the presses above worked, so the panel must not depend on
    // scaled time.
    EXPECT_EQ(game.engine->Context().time.timeScale, 0);
    // The event is handed straight to the engine, as the window system would deliver it, instead
    // of going through an input script.
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.scancode = SDL_SCANCODE_F11;
    game.engine->HandleEvent(f11);
    game.Frames(1);
    EXPECT_EQ(Label(*game.engine, "Full Screen Value"), "ON") << "the open panel follows F11";

    // One Escape per replay, so the state between the two steps can be checked.
    Replay(*game.engine, "fernhop-input 1\n2 key.escape down\n3 key.escape up\n");
    EXPECT_FALSE(shown("Settings Menu"));
    EXPECT_TRUE(shown("Pause Menu")) << "one step back: to the pause menu";
    Replay(*game.engine, "fernhop-input 1\n2 key.escape down\n3 key.escape up\n");
    EXPECT_FALSE(shown("Pause Menu"));
    EXPECT_EQ(game.engine->Context().time.timeScale, 1);
}

} // namespace
