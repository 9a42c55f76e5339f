#include "TempFolder.hpp"

#include "engine/app/Engine.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Scene.hpp"
#include "engine/scenes/AsyncLoad.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiText.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LoadingScreen.hpp"
#include "game/level/PauseManager.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A level scene with the sound controller, the flow controller, a loading screen and the pause
// menu (hidden, as the level keeps it until the pause button is pressed).
class PauseFixture : public ::testing::Test {
protected:
    // Makes a new engine on a new folder, so nothing saved by an earlier build carries over. The
    // preset runs before any component is created. Every raw pointer below is set again here, and
    // the old ones must not be used after a rebuild.
    void Build(const std::function<void(engine::ProgressStore&)>& preset = {}) {
        dataDir = folders.emplace_back("pause").Path();
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = dataDir;
        engine = std::make_unique<engine::Engine>(options);
        engine->Context().log.SetEchoLevel(engine::Log::Level::Error);
        // Defined before the AudioController names it in its clip list.
        engine->Audio().DefineSilentClip("track", 30);
        if (preset) {
            preset(engine->Store());
        }
        engine::Scene& scene = engine->NewScene("level5");

        engine::GameObject& sound = scene.CreateObject("Audio");
        music = sound.AddComponent<engine::AudioSource>();
        music->music = true;
        effects = sound.AddComponent<engine::AudioSource>();
        audio = sound.AddComponent<game::AudioController>();
        audio->music = music;
        audio->sound = effects;
        // Every slot holds the same silent clip, so any index from 0 to 17 finds one.
        audio->listAudioClip.assign(18, "track");

        engine::GameObject& loader = scene.CreateObject("Loading");
        loading = loader.AddComponent<game::LoadingScreen>();
        loading->loadingScreen = &scene.CreateObject("Overlay");
        loading->loadingScreen->SetActive(false);

        engine::GameObject& menu = scene.CreateObject("Pause Menu");
        // Hidden before the PauseManager is added, so the frame at the end of Build does not start
        // it.
        menu.SetActive(false);
        soundOn = &scene.CreateObject("Sound On", &menu);
        levelText = scene.CreateObject("Level Name", &menu).AddComponent<engine::UiText>();
        pause = menu.AddComponent<game::PauseManager>();
        pause->soundOn = soundOn;
        pause->levelText = levelText;

        control = scene.CreateObject("GameController").AddComponent<game::GameController>();
        control->pauseMenu = &menu;
        engine->RunFrame();
    }

    void TearDown() override { engine.reset(); }

    // The pause button: game time stops and the menu shows; its start runs on the next frame.
    void OpenPauseMenu() {
        control->Pause();
        engine->RunFrame();
    }

    // A list builds each folder in place and never moves it when another is added.
    std::list<TempFolder> folders; // one per build
    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> engine;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* effects = nullptr;
    game::AudioController* audio = nullptr;
    game::LoadingScreen* loading = nullptr;
    game::GameController* control = nullptr;
    game::PauseManager* pause = nullptr;
    engine::GameObject* soundOn = nullptr;
    engine::UiText* levelText = nullptr;
};

TEST_F(PauseFixture, OnAFreshInstallTheSoundSwitchShowsSoundOnAndItsFirstPressMutes) {
    Build();
    OpenPauseMenu();
    ASSERT_FALSE(engine->Store().HasKey("Mute"));
    EXPECT_TRUE(soundOn->ActiveSelf()) << "an absent key shows sound on";

    struct Press {
        int stored;
        bool muted;
    };
    for (Press expected : {Press{1, true}, Press{0, false}, Press{1, true}}) {
        pause->ChangeSound();
        EXPECT_EQ(engine->Store().GetInt(game::GameFacts::MuteKey, -1), expected.stored);
        EXPECT_EQ(music->Mute(), expected.muted);
        EXPECT_EQ(effects->Mute(), expected.muted);
        EXPECT_EQ(soundOn->ActiveSelf(), !expected.muted);
    }
}

TEST_F(PauseFixture, AStoredMuteHidesTheSoundOnPictureAndThePressUnmutes) {
    Build([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::MuteKey, 1); });
    OpenPauseMenu();
    EXPECT_FALSE(soundOn->ActiveSelf());
    EXPECT_TRUE(music->Mute());
    pause->ChangeSound();
    EXPECT_EQ(engine->Store().GetInt(game::GameFacts::MuteKey, -1), 0);
    EXPECT_FALSE(music->Mute());
    EXPECT_TRUE(soundOn->ActiveSelf());
}

TEST_F(PauseFixture, MenuShowsTheLevelName) {
    struct Case {
        int level;
        int world;
        const char* shown;
    };
    for (const Case& c : {Case{5, 2, "World 2-5"}, Case{-2, 1, "BOSS"}}) {
        SCOPED_TRACE(c.shown);
        TearDown();
        Build([&](engine::ProgressStore& s) {
            s.SetInt(game::GameFacts::CurrentLevelKey, c.level);
            s.SetInt(game::GameFacts::WorldKey, c.world);
        });
        OpenPauseMenu();
        EXPECT_EQ(levelText->text, c.shown);
    }
}

TEST_F(PauseFixture, ResumeAndReplayAreForwardedWithTheirLogLines) {
    Build([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CurrentLevelKey, 5); });
    OpenPauseMenu();
    ASSERT_EQ(engine->Context().time.timeScale, 0);
    pause->Resume();
    EXPECT_TRUE(engine->Context().log.Contains("Resume"));
    EXPECT_EQ(engine->Context().time.timeScale, 1);
    EXPECT_FALSE(control->pauseMenu->ActiveSelf());

    OpenPauseMenu();
    pause->Replay();
    EXPECT_TRUE(engine->Context().log.Contains("Replay"));
    EXPECT_EQ(engine->Context().time.timeScale, 1) << "game time runs again, so the loading wait can pass";
    // Level5 ships: once its load is asked for, the next frame may swap this scene out, so look then.
    for (int frame = 0; frame < 90 && !loading->Handle(); ++frame) {
        engine->RunFrame();
    }
    ASSERT_NE(loading->Handle(), nullptr);
    EXPECT_EQ(loading->Handle()->sceneName, "level5");
}

} // namespace
