#include "TempFolder.hpp"
#include "engine/input/InputRecorder.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/Sha256.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace engine {
namespace {

struct FrameView {
    std::vector<bool> held, wentDown, wentUp;
    std::vector<std::string> presses;
    bool operator==(const FrameView&) const = default;
};

FrameView View(const Input& input) {
    FrameView view;
    for (Control control : AllControls) {
        view.held.push_back(input.Held(control));
        view.wentDown.push_back(input.WentDown(control));
        view.wentUp.push_back(input.WentUp(control));
    }
    view.presses = input.ButtonPresses();
    return view;
}

using Play = std::map<std::int64_t, std::function<void(Input&)>>;

// Plays what a player did, recording each frame, and keeps what the game saw.
std::vector<FrameView> PlayAndRecord(const Play& play, std::int64_t frames, InputRecorder& recorder) {
    Input input;
    std::vector<FrameView> seen;
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        if (auto it = play.find(frame); it != play.end()) {
            it->second(input);
        }
        input.BeginFrame();
        recorder.RecordFrame(frame, input);
        input.TakeButtonPresses(); // the UI consumes them; the recording must still have them
        seen.push_back(View(input));
    }
    return seen;
}

std::vector<FrameView> Replay(const InputScript& script, std::int64_t frames) {
    Input input;
    std::vector<FrameView> seen;
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        script.Apply(frame, input);
        input.BeginFrame();
        seen.push_back(View(input));
    }
    return seen;
}

TEST(InputRecorder, ReplayingARecordingReproducesEveryFrame) {
    Play play = {
        {1, [](Input& in) { in.SetControl(Control::TouchRight, true); }},
        {3,
         [](Input& in) {
             in.SetControl(Control::KeyUp, true); // tapped inside one frame
             in.SetControl(Control::KeyUp, false);
             in.SetControl(Control::TouchJump, true);
         }},
        {4,
         [](Input& in) {
             in.SetControl(Control::TouchRight, false); // slid off and back on inside one frame
             in.SetControl(Control::TouchRight, true);
             in.SetControl(Control::TouchJump, false);
             in.SetControl(Control::TouchJump, true); // released, pressed, released again
             in.SetControl(Control::TouchJump, false);
         }},
        {6,
         [](Input& in) {
             in.SetControl(Control::KeySpace, true);
             in.SetControl(Control::KeySpace, false);
             in.SetControl(Control::KeySpace, true);
             in.PressButton("Pause Button");
             in.PressButton("Resume Button");
         }},
        {8, [](Input& in) { in.ReleaseAll(); }},
    };
    InputRecorder recorder;
    recorder.Begin(99, Sha256::HexOf("level data"));
    std::vector<FrameView> played = PlayAndRecord(play, 10, recorder);

    InputScript script = InputScript::Parse(recorder.Text(), "recorded.input");
    EXPECT_EQ(script.seed(), 99u);
    EXPECT_EQ(script.levelHash(), Sha256::HexOf("level data"));
    std::vector<FrameView> replayed = Replay(script, 10);
    for (std::size_t frame = 0; frame < played.size(); ++frame) {
        EXPECT_TRUE(played[frame] == replayed[frame]) << "frame " << frame << "\n" << recorder.Text();
    }
}

TEST(InputRecorder, WritesOnlyChanges) {
    Play play = {
        {2, [](Input& in) { in.SetControl(Control::KeyLeft, true); }},
        {5, [](Input& in) { in.SetControl(Control::KeyLeft, false); }},
    };
    InputRecorder recorder;
    recorder.Begin(1);
    PlayAndRecord(play, 8, recorder);
    EXPECT_EQ(recorder.Text(), "fernhop-input 1\nseed 1\n2 key.left down\n5 key.left up\n");
}

TEST(InputRecorder, StatesTheStoreValuesTheRunStartsFromAndReadsThemBack) {
    InputRecorder recorder;
    recorder.Begin(1);
    recorder.RecordStoreValue("Bullet", 3);
    recorder.RecordStoreValue("Coin", -7);
    InputScript script = InputScript::Parse(recorder.Text(), "recorded");
    ASSERT_EQ(script.StoreValues().size(), 2u);
    EXPECT_EQ(script.StoreValues()[0].key, "Bullet");
    EXPECT_EQ(script.StoreValues()[0].value, 3);
    EXPECT_EQ(script.StoreValues()[1].value, -7);
}

TEST(InputRecorder, RefusesWhatTheFileCannotHold) {
    InputRecorder recorder;
    EXPECT_THROW(recorder.Begin(1, "not a hash"), std::invalid_argument);
    EXPECT_THROW(recorder.RecordStoreValue("Two words", 1), std::invalid_argument);
    for (std::string name : {"", "Menu # 2", " Padded", "Two\nLines"}) {
        Input input;
        input.PressButton(name);
        input.BeginFrame();
        EXPECT_THROW(recorder.RecordFrame(0, input), std::invalid_argument) << name;
    }
}

TEST(InputRecorder, SaveWritesTheFileAndNamesAnUnwritablePath) {
    TempFolder folder("recorder");
    const auto& dir = folder.Path();
    InputRecorder recorder;
    recorder.Begin(5);
    recorder.Save(dir / "run.input");
    EXPECT_EQ(InputScript::Load(dir / "run.input").seed(), 5u);
    EXPECT_FALSE(std::filesystem::exists(dir / "run.input.part"));

    try {
        recorder.Save(dir / "missing" / "run.input");
        FAIL() << "saving into a missing folder must fail";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("missing"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace engine
