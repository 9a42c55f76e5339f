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

// Everything compared between the two runs for one frame. The vectors follow the order of
// AllControls, so an index means the same control on both sides, and the order of the presses
// counts too.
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
    // ButtonPresses still lists presses that TakeButtonPresses has already handed out, so taking
    // them first in PlayAndRecord does not empty this.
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
        // Has to follow BeginFrame, which is what makes the changes queued by the play visible.
        recorder.RecordFrame(frame, input);
        input.TakeButtonPresses(); // the UI consumes them; the recording must still have them
        seen.push_back(View(input));
    }
    return seen;
}

// Same loop as PlayAndRecord with the script in place of the lambdas. The Input is new, so any
// state it shows came from the recorded text.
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
             // Down, up, down from a released key ends held, just like a single press, so the
             // final state alone would not be enough to record.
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
    // Eight frames give two entries, for frames 2 and 5; the six frames without a change leave no
    // line. Begin got no hash, so there is no level line either.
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

// A window's frames last their real time: a second of them a line, equal neighbours run-length
// coded, a gap (frames of the fixed step between) starting a new line; each reads back exactly.
TEST(InputRecorder, WritesAWindowsFrameTimesCompactlyAndTheyReadBackExactly) {
    InputRecorder recorder;
    recorder.Begin(1);
    std::map<std::int64_t, std::int64_t> micros;
    for (std::int64_t frame = 0; frame < 70; ++frame) {
        micros[frame] = frame < 3 ? 16667 : 16000 + frame;
    }
    micros[75] = 100000;
    micros[76] = 0;
    for (const auto& [frame, us] : micros) {
        recorder.RecordFrameTime(frame, us);
        if (frame == 2) {
            Input input;
            input.SetControl(Control::KeyUp, true);
            input.BeginFrame();
            recorder.RecordFrame(frame, input);
        }
    }
    const std::string text = recorder.Text();
    std::string firstLine = "0 time 16667x3";
    for (int frame = 3; frame < 60; ++frame) {
        firstLine += " " + std::to_string(16000 + frame);
    }
    EXPECT_EQ(text.rfind("fernhop-input 1\nseed 1\n2 key.up down\n" + firstLine + "\n60 time 16060 ", 0), 0u)
        << text;
    EXPECT_NE(text.find("16069\n75 time 100000 0\n"), std::string::npos) << text;

    InputScript script = InputScript::Parse(text, "window.input");
    for (std::int64_t frame = 0; frame < 80; ++frame) {
        auto it = micros.find(frame);
        if (it == micros.end()) {
            EXPECT_FALSE(script.FrameTime(frame)) << "frame " << frame << " ran at the fixed step";
        } else {
            ASSERT_TRUE(script.FrameTime(frame)) << frame;
            EXPECT_EQ(*script.FrameTime(frame), static_cast<double>(it->second) / 1e6) << "frame " << frame;
        }
    }
    EXPECT_EQ(script.lastFrame(), 76) << "a replay runs every timed frame";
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
    // A finished save leaves no .part file beside the result.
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
