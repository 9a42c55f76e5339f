#include "TempFolder.hpp"
#include "engine/app/CommandLine.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/app/DemoBlinker.hpp"
#include "engine/app/Engine.hpp"
#include "engine/app/Launcher.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RgbaImage.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/services/AdService.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/PlayerSettings.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiSystem.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// The options keep only the path, so the caller's folder has to outlive the engine made from them.
EngineOptions Headless(const TempFolder& folder) {
    EngineOptions o;
    o.headless = true;
    o.dataDir = folder.Path();
    return o;
}

// An option name after "--scene" counts as a missing value, whereas "-3" is taken as the value of
// "--frames" and then refused as a number. The good command line at the end shows that the parser
// doesn't simply refuse everything.
TEST(CommandLineTest, BadArgumentsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{{{"--frames"}, "--frames needs a value"},
                                           {{"--frames", "ten"}, "whole number of frames"},
                                           {{"--frames", "-3"}, "whole number of frames"},
                                           {{"--scene", "--headless"}, "--scene needs a value"},
                                           {{"--fly"}, "unknown argument '--fly'"}}) {
        // Only a part of the message is compared, so its wording around that part may change.
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(c.args, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    auto ok = CommandLine::Parse({"--headless", "--scene", "Level1", "--frames", "300", "--report"}, error);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->headless);
    EXPECT_EQ(ok->scene, "Level1");
    EXPECT_EQ(*ok->frames, 300);
    // A command line that can't be parsed has its own exit status, 2, and no hooks are needed to
    // get there.
    EXPECT_EQ(Launcher::Main({"--nonsense"}, {}), 2);
}

TEST(CommandLineTest, RunsThatCannotDoWhatTheyWereAskedExitNonZeroAndSayWhy) {
    TempFolder folder("app-mistakes");
    const auto& dir = folder.Path();
    Launcher::Hooks brokenLevels;
    brokenLevels.onStart = [](Engine& engine) {
        engine.Scenes().RegisterImporter(".tmj", [](const std::filesystem::path& file) -> nlohmann::json {
            throw std::runtime_error(file.string() + ": damaged");
        });
    };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* says;
        Launcher::Hooks hooks = {};
    };
    const std::string data = dir.string();
    for (const Case& c : std::vector<Case>{
             {"trace into a directory", {"--headless", "--trace", data}, "is a directory"},
             {"trace into a missing folder",
              {"--headless", "--trace", data + "/missing/trace.jsonl"},
              "cannot write the trace"},
             {"recording into a missing folder",
              {"--headless", "--frames", "100000000", "--record", data + "/missing/run.input"},
              "cannot write the recording"},
             {"recording into a directory", {"--headless", "--record", data}, "is a directory"},
             {"malformed services text", {"--headless", "--services", "ads=maybe"}, "--services: "},
             {"input file that is a directory", {"--headless", "--input", data}, "is a directory"},
             {"level that fails to load",
              {"--headless", "--data-dir", data, "--scene", "Level1", "--frames", "5"},
              "the scene 'Level1' could not be loaded",
              brokenLevels}}) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        const int status = Launcher::Main(c.args, c.hooks);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(status, 0);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}

// The largest float is about 3.4e38, so 1e39 is a valid number in the JSON, where it is held as a
// double, but can't be stored in a float field.
TEST(CheckLevelsTest, ALevelWithNumbersPastFloatRangeIsReportedAndTheCheckGoesOn) {
    TempFolder folder("app-check-levels");
    const auto& dir = folder.Path();
    Launcher::Hooks hooks;
    // The importer ignores the path and returns the same level for each file, so the same two
    // faults turn up in every imported level.
    hooks.onStart = [](Engine& engine) {
        engine.Scenes().RegisterImporter(".tmj", [](const std::filesystem::path&) {
            return nlohmann::json::parse(R"({"objects": [{"name": "Crate", "position": [1e39, 0],
                "components": [{"type": "BoxCollider", "size": [1e39, 1]}]}]})");
        });
    };
    ::testing::internal::CaptureStdout();
    const int status = Launcher::Main({"--check-levels", "--data-dir", dir.string()}, hooks);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    // The first level is searched for the bad position and the third for the bad size, so passing
    // needs the check to get beyond both the first bad field and the first bad level.
    EXPECT_NE(said.find("Level1.tmj: object 'Crate': field 'position'"), std::string::npos) << said;
    EXPECT_NE(said.find("Level3.tmj: object 'Crate': field 'size'"), std::string::npos) << said;
    EXPECT_NE(said.find("checked "), std::string::npos) << "the check goes on to its summary";
}

// One run covers falling bodies, a timed sequence and steering, in that order, and each part
// starts from the state the last one left.
TEST(DemoScene, RunsHeadlessWithPhysicsInputAndTimedSequences) {
    TempFolder folder("app-demo");
    EngineOptions o = Headless(folder);
    Engine engine(o);
    auto problems = engine.LoadScene("demo");
    ASSERT_TRUE(problems.empty()) << problems.front();
    Scene& scene = *engine.ActiveScene();
    GameObject* hero = scene.Find("Hero");
    GameObject* crate = scene.Find("Crate 2");
    ASSERT_TRUE(hero && crate);
    float crateStart = crate->GetTransform().Position().y;
    engine.RunSeconds(2);
    EXPECT_LT(crate->GetTransform().Position().y, crateStart) << "boxes fall onto the chain floor";
    // The two bounds belong together: the first shows that the crate fell, this one that the floor
    // stopped it.
    EXPECT_GT(crate->GetTransform().Position().y, 1.5f) << "and rest on it";
    // Blinks come half a second apart, so the next would be at 2.02 s, just after the 2 seconds
    // run so far.
    EXPECT_EQ(scene.Find("Blinking star", true)->GetComponent<DemoBlinker>()->Blinks(), 3)
        << "blinks at 0.52, 1.02 and 1.52 s";

    // Read after the first two seconds, so the distance checked below is covered while the keys
    // are replayed.
    float x = hero->GetTransform().Position().x;
    engine.ReplayInput(std::make_shared<InputScript>(
        InputScript::Parse("fernhop-input 1\n0 key.right down\n60 key.right up\n", "steer.input")));
    engine.RunSeconds(1.5);
    EXPECT_GT(hero->GetTransform().Position().x, x + 3) << "the keys steer the body";
}

// Both runs replay the same keys for 240 frames, or 4 simulated seconds, in engines and data
// folders of their own. The positions are compared with no tolerance, so anything that varies
// between runs, such as the real clock or the folder's name, would show up once it reached the
// physics.
TEST(DemoScene, HeadlessRunsRepeatExactly) {
    auto run = [](const std::string& name) {
        TempFolder folder("app-" + name);
        EngineOptions o = Headless(folder);
        Engine engine(o);
        engine.LoadScene("Demo");
        engine.ReplayInput(std::make_shared<InputScript>(InputScript::Parse(
            "fernhop-input 1\n3 key.left down\n40 key.space down\n41 key.space up\n90 key.left up\n", "x")));
        engine.RunFrames(240);
        Vec3 p = engine.ActiveScene()->Find("Ball")->GetTransform().Position();
        Vec3 h = engine.ActiveScene()->Find("Hero")->GetTransform().Position();
        return std::vector<float>{p.x, p.y, h.x, h.y};
    };
    EXPECT_EQ(run("a"), run("b"));
}

// The keys are set straight in the store, without playing for them, and the report is parsed back
// as JSON rather than compared as text.
TEST(Report, HoldsTheSceneFramesTimesAndEveryStoreKey) {
    TempFolder folder("app-report");
    EngineOptions o = Headless(folder);
    Engine engine(o);
    engine.LoadScene("Demo");
    engine.Store().SetInt("Coin", 12);
    engine.Store().SetInt("Level2", 1);
    engine.RunFrames(30);
    auto report = nlohmann::json::parse(Launcher::Report(engine));
    EXPECT_EQ(report["scene"], "Demo");
    EXPECT_EQ(report["frames"], 30);
    // 30 frames at 60 to the second make 0.5 s.
    EXPECT_NEAR(report["sim_seconds"].get<double>(), 0.5, 1e-9);
    EXPECT_EQ(report["store"]["Coin"], 12);
    EXPECT_EQ(report["store"]["Level2"], 1);
    // Only its presence is checked, because real time depends on the machine.
    EXPECT_TRUE(report.contains("wall_seconds"));
}

// A field of the wrong type costs only that field. The product with a numeric price is still there
// afterwards with its 500 coins and is known to the purchase service.
TEST(EngineConfig, UnusableFieldsAreLoggedAndTheEngineStartsOnTheirDefaults) {
    TempFolder folder("app-config");
    EngineOptions o = Headless(folder);
    o.assetsDir = o.dataDir / "assets";
    std::filesystem::create_directories(o.assetsDir);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the engine's constructor reads it.
    std::ofstream(o.assetsDir / "config.json")
        << R"({"applicationId": 7, "products": [{"name": "coins_small", "price": 0.99, "coins": 500}]})";
    Engine engine(o);
    const std::string file = (o.assetsDir / "config.json").string();
    // Messages name the file and the path of the field inside it, down to the index in an array.
    EXPECT_TRUE(engine.Context().log.Contains(file + ": applicationId must be a string"));
    EXPECT_TRUE(engine.Context().log.Contains(file + ": products[0].price must be a string"));
    // The context has to point at the engine's own config and not at a copy. The assertion also
    // stops the test before the later checks if it doesn't.
    ASSERT_EQ(engine.Context().config, &engine.Config());
    EXPECT_EQ(engine.Config().applicationId, "com.fernhop.game");
    ASSERT_EQ(engine.Config().products.size(), 1u);
    EXPECT_EQ(engine.Config().products[0].coins, 500);
    EXPECT_TRUE(engine.GetServices().Purchases().HasProduct("coins_small"));
}

} // namespace

namespace {

// Compares drawing on demand with drawing each frame: the first engine runs 120 frames but
// rasterizes one, the second rasterizes all 120, and their pictures must match pixel for pixel.
TEST(Screenshot, HeadlessRunsDrawOffscreenWhenAPictureIsWanted) {
    TempFolder folder("app-shot");
    EngineOptions o = Headless(folder);
    o.offscreen = true;
    Engine engine(o);
    engine.LoadScene("Demo");
    engine.RunFrames(120);
    std::filesystem::path file = o.dataDir / "demo.png";
    ASSERT_TRUE(engine.Render().SaveScreenshot(file.string())) << engine.Render().Error();
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    EXPECT_EQ(engine.Render().FramesRasterized(), 1u) << "only the saved frame is drawn in pixels";
    // The temporary folder is deleted with the test, so a copy is left in the build folder to look
    // at, replacing the one from an earlier run.
    std::filesystem::copy_file(file, std::filesystem::path(FERNHOP_BINARY_DIR) / "demo.png",
                               std::filesystem::copy_options::overwrite_existing);

    // The same run drawing every frame saves the same picture.
    TempFolder eagerFolder("app-shot-eager");
    EngineOptions eager = Headless(eagerFolder);
    eager.offscreen = true;
    Engine every(eager);
    // Has to come before the first frame, or the count of 120 below would fall short.
    every.Render().SetRasterizeOnDemand(false);
    every.LoadScene("Demo");
    every.RunFrames(120);
    std::filesystem::path everyFile = eager.dataDir / "demo.png";
    ASSERT_TRUE(every.Render().SaveScreenshot(everyFile.string())) << every.Render().Error();
    // Still 120 after the screenshot, so saving reuses the last frame drawn and doesn't draw
    // another.
    EXPECT_EQ(every.Render().FramesRasterized(), 120u);
    RgbaImage a = RgbaImage::LoadPng(file.string());
    RgbaImage b = RgbaImage::LoadPng(everyFile.string());
    // The decoded pixels are compared rather than the files, and a failure prints just a boolean
    // instead of two whole pixel buffers.
    EXPECT_TRUE(a.pixels == b.pixels);
}

} // namespace

namespace {

// A full-screen advert holds the game as on a phone: game time, physics and timed waits stand
// still until it closes, while the advert's own countdown runs on.
TEST(ServiceOverlay, AFullScreenAdvertHoldsGameTime) {
    TempFolder folder("app-overlay");
    EngineOptions o = Headless(folder);
    o.localServices = true;
    Engine engine(o);
    engine.LoadScene("Demo");
    engine.RunFrames(10);
    // Taken after a few frames, so the clock is known to be past its start when the advert opens.
    double before = engine.Context().time.time;
    engine.GetServices().Ads().ShowRewardedVideo();
    // Half a second, well inside the 5 s video.
    engine.RunFrames(30);
    EXPECT_DOUBLE_EQ(engine.Context().time.time, before) << "held while the video shows";
    engine.RunSeconds(6); // the local video lasts 5 s and completes by itself
    engine.RunFrames(30);
    // The last 30 frames alone are worth 0.5 s of game time, so 0.4 leaves some room.
    EXPECT_GT(engine.Context().time.time, before + 0.4) << "runs again once it has closed";
}

} // namespace

namespace {


// Full screen hands the window whatever size the display has; the menus and the pointer follow the
// size the window really has, and only a windowed size is kept for the next run.
TEST(WindowSize, TheLayoutFollowsTheSizeTheWindowGetsAndOnlyAWindowedOneIsKept) {
    struct Case {
        const char* what;
        bool fullscreen;
        int width;
        int height;
        int keptWidth;
        int keptHeight;
    };
    for (const Case& c : {Case{"a smaller display", true, 1024, 576, 1280, 720},
                          Case{"a tall display", true, 1080, 1920, 1280, 720},
                          Case{"a resized window", false, 800, 450, 800, 450}}) {
        SCOPED_TRACE(c.what);
        TempFolder folder("app-window");
        EngineOptions o = Headless(folder);
        {
            Engine engine(o);
            engine.Store().SetInt("Settings.Fullscreen", c.fullscreen ? 1 : 0);
            engine.FollowWindowSize(c.width, c.height);
            const ScreenMapping& mapping = engine.Ui()->Mapping();
            EXPECT_EQ(mapping.WindowWidth(), c.width);
            EXPECT_EQ(mapping.WindowHeight(), c.height);
            const ScreenRect& view = mapping.Viewport();
            EXPECT_LE(view.x + view.w, static_cast<float>(c.width) + 0.5f)
                << "nothing is laid out off the window";
            EXPECT_LE(view.y + view.h, static_cast<float>(c.height) + 0.5f);
            Vec2 middle = mapping.WindowToLogical({c.width / 2.0f, c.height / 2.0f});
            EXPECT_NEAR(middle.x, 640, 1);
            EXPECT_NEAR(middle.y, 360, 1);
            Vec2 corner = mapping.WindowToLogical({view.x + view.w, view.y + view.h});
            EXPECT_NEAR(corner.x, 1280, 1);
            EXPECT_NEAR(corner.y, 720, 1);
        }
        Engine again(o);
        PlayerSettings kept = PlayerSettings::Load(again.Store());
        EXPECT_EQ(kept.windowWidth, c.keptWidth);
        EXPECT_EQ(kept.windowHeight, c.keptHeight);
    }
}


// A game run keeps no list of the sounds it played (a long session grew it to 65,536 entries);
// only an engine whose tests read the list back keeps it.
TEST(EngineAudio, TheListOfPlayedSoundsIsKeptOnlyWhenAskedFor) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        TempFolder folder("app-played");
        EngineOptions o = Headless(folder);
        o.keepPlayedAudio = keep;
        Engine engine(o);
        engine.Audio().DefineSilentClip("beep", 0.5);
        Scene scene(engine.Context(), "S");
        AudioSource* source = scene.CreateObject("Speaker").AddComponent<AudioSource>();
        for (int i = 0; i < 3; ++i) {
            source->PlayOneShot("beep");
        }
        EXPECT_EQ(engine.Audio().Played().Count("beep", AudioEvent::OneShot), keep ? 3u : 0u);
    }
}

} // namespace
