#include "TempFolder.hpp"
#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/InputRecorder.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/GameComponents.hpp"
#include "game/menus/LevelManager.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Frames = 900;       // 15 s at 60 a second; the window's frames vary around that
constexpr std::uint64_t Seed = 4; // of the game's random draws, for a file without a seed

// What a frame of the run looked like: the hero, the camera and the game clock.
struct FrameState {
    float heroX = 0, heroY = 0, heroVx = 0, heroVy = 0, cameraX = 0, cameraY = 0;
    double time = 0;
    bool operator==(const FrameState&) const = default;
};

std::string Describe(const FrameState& s) {
    std::ostringstream out;
    out << "hero (" << s.heroX << ", " << s.heroY << ") moving (" << s.heroVx << ", " << s.heroVy
        << "), camera (" << s.cameraX << ", " << s.cameraY << "), t " << s.time;
    return out.str();
}

struct PlayedRun {
    std::vector<FrameState> frames;
    std::vector<std::pair<std::string, int>> store;
};

// Level 1 played for `Frames` frames from a fresh data folder, with the level map's start values;
// `script` replays an input file, `recorder` records the run, `frameClock` gives a window's frame
// durations.
PlayedRun PlayLevelOne(const std::string& folderName, std::shared_ptr<engine::InputScript> script,
                       std::shared_ptr<engine::InputRecorder> recorder, std::function<double()> frameClock) {
    TempFolder folder(folderName);
    engine::EngineOptions options;
    options.headless = true;
    options.dataDir = folder.Path();
    // As the command line does: a file's seed seeds the run, and a recording keeps the run's seed.
    options.seed = script && script->HasSeed() ? script->seed() : Seed;
    options.registerComponents = game::RegisterGameComponents;
    options.frameClock = std::move(frameClock);
    engine::Engine engine(options);
    engine.Store().SetInt(game::GameFacts::CurrentLevelKey, 1);
    engine.Store().SetInt(game::GameFacts::BulletKey, game::LevelManager::StartBullets);
    if (recorder) {
        recorder->Begin(engine.Context().random.SeedValue());
        engine.RecordInput(recorder);
    }
    EXPECT_TRUE(engine.LoadScene("Level1").empty());
    if (script) {
        engine.ReplayInput(script);
    }
    PlayedRun run;
    for (int i = 0; i < Frames; ++i) {
        engine.RunFrame();
        FrameState s;
        engine::Scene* scene = engine.ActiveScene();
        if (auto* hero = scene ? scene->FindObjectOfType<game::PlayerController>(true) : nullptr) {
            const engine::Vec3 p = hero->GetTransform().Position();
            s.heroX = p.x;
            s.heroY = p.y;
            if (auto* body = hero->GetComponent<engine::Rigidbody>()) {
                s.heroVx = body->Velocity().x;
                s.heroVy = body->Velocity().y;
            }
        }
        if (engine::GameObject* camera = scene ? scene->Find("Main Camera") : nullptr) {
            s.cameraX = camera->GetTransform().Position().x;
            s.cameraY = camera->GetTransform().Position().y;
        }
        s.time = engine.Context().time.time;
        run.frames.push_back(s);
    }
    run.store = engine.Store().All();
    return run;
}

// A window's frames: mostly near 1/60 s with the jitter of a busy machine, some at 30 a second and,
// now and then, a stall longer than the engine runs at once.
std::function<double()> WindowFrames() {
    auto random = std::make_shared<std::mt19937>(17);
    auto frame = std::make_shared<int>(0);
    return [random, frame] {
        const int n = (*frame)++;
        if (n % 97 == 50) {
            return 0.25;
        }
        std::uniform_real_distribution<double> jitter(0.011, 0.023);
        return n % 7 == 3 ? 1.0 / 30 : jitter(*random);
    };
}

// The input file of a run: the controls of Level 1's demo, replayed in the "window".
std::shared_ptr<engine::InputScript> DemoControls() {
    return std::make_shared<engine::InputScript>(
        engine::InputScript::Load(engine::EngineOptions::SourceAssets() / "demos" / "Level1.input"));
}

std::string WithoutFrameTimes(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" time ") == std::string::npos) {
            out += line + "\n";
        }
    }
    return out;
}

TEST(WindowedRecording, ReplaysHeadlessExactlyFrameByFrame) {
    auto recorder = std::make_shared<engine::InputRecorder>();
    const PlayedRun window = PlayLevelOne("window-run", DemoControls(), recorder, WindowFrames());
    const std::string recording = recorder->Text();
    ASSERT_NE(recording.find(" time "), std::string::npos) << "the window's frame times are recorded";

    auto script =
        std::make_shared<engine::InputScript>(engine::InputScript::Parse(recording, "window.input"));
    const PlayedRun replay = PlayLevelOne("window-replay", script, nullptr, {});
    for (int i = 0; i < Frames; ++i) {
        ASSERT_TRUE(window.frames[i] == replay.frames[i])
            << "frame " << i << ": the window showed " << Describe(window.frames[i]) << ", the replay "
            << Describe(replay.frames[i]);
    }
    EXPECT_EQ(window.store, replay.store);
    EXPECT_GT(window.frames.back().heroX, 20) << "the hero went some way, so the test shows something";

    // Without its frame times the same controls play a different run: the times are what repeat it.
    auto untimed = std::make_shared<engine::InputScript>(
        engine::InputScript::Parse(WithoutFrameTimes(recording), "untimed.input"));
    const PlayedRun fixed = PlayLevelOne("window-untimed", untimed, nullptr, {});
    EXPECT_FALSE(fixed.frames == window.frames);
}

// Replaying a windowed recording while recording again writes the same file: a recording of a
// recording repeats too.
TEST(WindowedRecording, RecordingItsReplayWritesTheSameFile) {
    auto first = std::make_shared<engine::InputRecorder>();
    PlayLevelOne("window-first", DemoControls(), first, WindowFrames());
    auto again = std::make_shared<engine::InputRecorder>();
    PlayLevelOne("window-again",
                 std::make_shared<engine::InputScript>(engine::InputScript::Parse(first->Text(), "w.input")),
                 again, {});
    EXPECT_EQ(again->Text(), first->Text());
}

} // namespace
