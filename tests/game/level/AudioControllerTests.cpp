#include "TempFolder.hpp"

#include "engine/app/Engine.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Scene.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// Covers indices 0 to 17. The highest one checked is the victory clip at 17, so a smaller count
// would leave the list too short for it.
constexpr int ClipCount = 18;

std::string Clip(int index) {
    return "clip" + std::to_string(index);
}

// A headless engine whose first scene holds a sound controller with a music and an effects source.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = dataDir;
        options.seed = 11;
        options.keepPlayedAudio = true;
        engine = std::make_unique<engine::Engine>(options);
        engine->Context().log.SetEchoLevel(engine::Log::Level::Error);
        for (int i = 0; i < ClipCount; ++i) {
            engine->Audio().DefineSilentClip(Clip(i), 30.0);
        }
    }

    // The sources go with the engine, so musicSource and effects dangle until AddController sets
    // them again. When a test has already called this, a further reset of an empty pointer does
    // nothing.
    void TearDown() override { engine.reset(); }

    // The returned controller has not started yet, so a caller can still change its clip list
    // before the first frame. musicSource and effects are overwritten on each call: once a second
    // controller is added they point at the copy's sources, and the first one's must be reached
    // through its own fields.
    game::AudioController& AddController(engine::Scene& scene, const std::string& name = "Audio") {
        engine::GameObject& o = scene.CreateObject(name);
        musicSource = o.AddComponent<engine::AudioSource>();
        musicSource->music = true;
        musicSource->loop = true;
        effects = o.AddComponent<engine::AudioSource>();
        auto* c = o.AddComponent<game::AudioController>();
        c->music = musicSource;
        c->sound = effects;
        for (int i = 0; i < ClipCount; ++i) {
            c->listAudioClip.push_back(Clip(i));
        }
        return *c;
    }

    // The controller in a first scene, started.
    game::AudioController& Started() {
        game::AudioController& c = AddController(engine->NewScene("Home"));
        engine->RunFrame();
        return c;
    }

    // Gives the total since the engine was made, not since the last call.
    std::size_t OneShots(int index) const {
        return engine->Audio().Played().Count(Clip(index), engine::AudioEvent::OneShot);
    }

    // Declared before dataDir, which is initialised from it, and before engine, so that the folder
    // is destroyed after the engine that uses it.
    TempFolder folder{"audioctl"};
    std::filesystem::path dataDir = folder.Path();
    std::unique_ptr<engine::Engine> engine;
    engine::AudioSource* musicSource = nullptr;
    engine::AudioSource* effects = nullptr;
};

TEST_F(AudioFixture, FirstControllerSurvivesSceneChangesAndLaterCopiesRemoveThemselves) {
    game::AudioController& first = Started();
    EXPECT_EQ(game::AudioController::Instance(), &first);
    EXPECT_EQ(&first.GetScene(), &engine->Scenes().Kept());
    first.MusicPlay(13);

    engine::Scene& level = engine->NewScene("level1");
    game::AudioController& copy = AddController(level, "Audio copy");
    // Two frames give the copy time to start, find that an instance exists and leave the scene.
    engine->RunFrames(2);
    EXPECT_EQ(level.Find("Audio copy", true), nullptr) << "the copy removed itself";
    EXPECT_EQ(game::AudioController::Instance(), &first);
    (void)copy;

    ASSERT_NE(level.Find("Audio"), nullptr) << "the kept controller is still found from the new scene";
    // Read through first.music, since musicSource now points at the removed copy's source.
    EXPECT_TRUE(first.music->IsPlaying()) << "the map track carries on across the change";
    EXPECT_EQ(first.music->Clip().name, Clip(13));
}

TEST_F(AudioFixture, MuteIsRestoredFromTheStoreAndSwitchedByMute) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        bool muted;
    };
    for (const Case& c : {Case{"absent", std::nullopt, false}, Case{"0", 0, false}, Case{"1", 1, true},
                          Case{"any other value", 2, false}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.stored) {
            engine->Store().SetInt(game::GameFacts::MuteKey, *c.stored);
        }
        game::AudioController& audio = Started();
        EXPECT_EQ(audio.IsMute(), c.muted);
        EXPECT_EQ(musicSource->Mute(), c.muted);
        EXPECT_EQ(effects->Mute(), c.muted);
    }
}

TEST_F(AudioFixture, MutingKeepsTheMusicRunningSilentlyAndWritesTheKey) {
    game::AudioController& audio = Started();
    audio.MusicPlay(13);
    engine->RunSeconds(1);
    audio.Mute(true);
    EXPECT_TRUE(musicSource->Mute() && effects->Mute());
    EXPECT_EQ(engine->Store().GetInt(game::GameFacts::MuteKey, -1), 1);
    engine->RunSeconds(1);
    double position = musicSource->Time();
    EXPECT_GT(position, 1.9) << "muted music keeps its place";
    audio.Mute(false);
    EXPECT_FALSE(musicSource->Mute() || effects->Mute());
    EXPECT_EQ(engine->Store().GetInt(game::GameFacts::MuteKey, -1), 0);
    EXPECT_TRUE(musicSource->IsPlaying());
    EXPECT_NEAR(musicSource->Time(), position, 1e-6) << "and carries on from there";
}

TEST_F(AudioFixture, MusicPlayPicksALevelTrackAtRandomOrTheMapTrack) {
    game::AudioController& audio = Started();
    std::set<std::string> picked;
    // With even odds, forty draws miss one of the two tracks with a chance of 2 in 2^40, and the
    // fixed seed gives each run the same engine seed.
    for (int i = 0; i < 40; ++i) {
        audio.MusicPlay(1);
        picked.insert(musicSource->Clip().name);
        EXPECT_TRUE(musicSource->IsPlaying());
    }
    EXPECT_EQ(picked, (std::set<std::string>{Clip(0), Clip(1)})) << "both level tracks, nothing else";

    audio.MusicPlay(13);
    EXPECT_EQ(musicSource->Clip().name, Clip(13));
    EXPECT_TRUE(musicSource->IsPlaying());
    EXPECT_EQ(musicSource->OneShotCount(), 0u);
    audio.MusicPlay(7);
    EXPECT_NE(musicSource->Clip().name, Clip(13)) << "returning to a level replaces the map track";
}

TEST_F(AudioFixture, EachSoundOperationPlaysItsClipOnceOverTheMusic) {
    game::AudioController& audio = Started();
    audio.MusicPlay(13);
    struct Case {
        const char* operation;
        void (game::AudioController::*play)();
        int clip;
    };
    // Clip 4 is left out because its operation also counts a kill and has its own test. No clip
    // appears twice in the table, so the count for each case starts from zero.
    const Case cases[] = {
        {"PlayerJump", &game::AudioController::PlayerJump, 2},
        {"PlayerFire", &game::AudioController::PlayerFire, 3},
        {"PlayerDie", &game::AudioController::PlayerDie, 5},
        {"PlayerBleed", &game::AudioController::PlayerBleed, 6},
        {"CoinCollected", &game::AudioController::CoinCollected, 7},
        {"BulletCollected", &game::AudioController::BulletCollected, 8},
        {"StarCollected", &game::AudioController::StarCollected, 9},
        {"BrickBreak", &game::AudioController::BrickBreak, 10},
        {"QuestionBreak", &game::AudioController::QuestionBreak, 11},
        {"CheckPointUnlock", &game::AudioController::CheckPointUnlock, 12},
        {"ButtonClick", &game::AudioController::ButtonClick, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        (audio.*c.play)();
        (audio.*c.play)();
        EXPECT_EQ(OneShots(c.clip), 2u);
        EXPECT_TRUE(musicSource->IsPlaying()) << "one-shots leave the music alone";
    }
    // None of the operations above plays 15 or 16. ButtonClick off by one, for example, would show
    // up as 15.
    EXPECT_EQ(OneShots(15) + OneShots(16), 0u);

    // WinGame comes last because it stops the music that the loop above needs to find playing.
    audio.WinGame();
    EXPECT_FALSE(musicSource->IsPlaying()) << "the victory stops the music";
    EXPECT_EQ(OneShots(17), 1u);
}

TEST_F(AudioFixture, EveryKillSoundCountsOneKillInTheLevelBeingPlayed) {
    game::AudioController& audio = Started();
    engine->Store().SetInt(game::GameFacts::EnemyKilledKey, 41);
    engine::Scene& level = engine->NewScene("level3");
    auto* counters = level.CreateObject("Game Data").AddComponent<game::GameDataController>();
    engine->RunFrame();
    audio.PlayerKillBoss();
    audio.PlayerKillBoss();
    EXPECT_EQ(OneShots(4), 2u);
    EXPECT_EQ(engine->Store().GetInt(game::GameFacts::EnemyKilledKey, 0), 43);
    EXPECT_EQ(counters->enemyKilled, 43);
    EXPECT_EQ(engine->Scenes().Kept().Find("Game Data"), nullptr)
        << "no counters are made among the kept objects";

    // Counted from the stored value, so a stale copy in the counters does not lose kills.
    engine->Store().SetInt(game::GameFacts::EnemyKilledKey, 100);
    audio.PlayerKillBoss();
    EXPECT_EQ(engine->Store().GetInt(game::GameFacts::EnemyKilledKey, 0), 101);
}

TEST_F(AudioFixture, WithoutAListInTheSceneTheBuiltCatalogueGivesTheClips) {
    std::filesystem::path clips = dataDir / "clips";
    std::filesystem::create_directories(clips);
    // The indices have gaps and 4 stands after 13, so a lookup by place in the array would fail:
    // place 2 holds map_track, yet ClipAt(2) must not return it.
    std::ofstream(clips / "clips.json") << R"({"clips": [
        {"index": 0, "name": "level_track_1", "file": "a.wav", "music": true, "seconds": 1},
        {"index": 1, "name": "level_track_2", "file": "b.wav", "music": true, "seconds": 1},
        {"index": 13, "name": "map_track", "file": "c.wav", "music": true, "seconds": 1},
        {"index": 4, "name": "kill", "file": "d.wav", "music": false, "seconds": 1}]})";
    engine->Audio().SetClipDirectory(clips.string());
    game::AudioController& audio = AddController(engine->NewScene("Home"));
    // Emptied before the first frame, so that the controller starts without a list and has to turn
    // to the catalogue.
    audio.listAudioClip.clear();
    engine->RunFrame();
    EXPECT_EQ(audio.ClipAt(0), "level_track_1");
    EXPECT_EQ(audio.ClipAt(4), "kill");
    EXPECT_EQ(audio.ClipAt(13), "map_track");
    EXPECT_EQ(audio.ClipAt(2), "") << "a gap in the catalogue stays silent";
    EXPECT_EQ(audio.ClipAt(40), "");
    audio.PlayerJump(); // no clip at 2: nothing plays, nothing breaks
    EXPECT_EQ(engine->Audio().Played().Count("", engine::AudioEvent::OneShot), 0u);
}

} // namespace
