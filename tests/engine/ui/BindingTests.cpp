/*
 * Checks how a button's binding text, such as "Manager: SetCount(7)", is parsed and then carried
 * out. The parse tests hand text straight to UiBinding::Parse and compare the pieces or the error.
 * The fixture tests put bindings on a button, tap or click it, and read the outcome from recorder
 * components that append a line to their calls list when a method runs. A binding that cannot run
 * shows up in the log and must not stop those after it.
 */
#include "UiTestKit.hpp"

#include "engine/ui/UiBinding.hpp"

namespace engine::uitest {
namespace {

// Stands in for a game manager whose methods buttons call.
class Recorder : public Component {
public:
    FERNHOP_COMPONENT(Recorder)
    void Methods(MethodList& methods) override {
        methods.AddInt("SetCount", [this](int n) { calls.push_back("SetCount " + std::to_string(n)); });
        methods.AddString("SetName", [this](const std::string& s) { calls.push_back("SetName " + s); });
        // The entry names the class because both recorders offer Ping and sit on the same object;
        // it tells which one ran.
        methods.Add("Ping", [this] { calls.push_back("Recorder.Ping"); });
    }
    std::vector<std::string> calls;
};

// Shares Ping with Recorder but has no SetCount, so a binding naming this component can be seen
// both to reach it and to fail, even with a SetCount on the Recorder beside it.
class OtherRecorder : public Component {
public:
    FERNHOP_COMPONENT(OtherRecorder)
    void Methods(MethodList& methods) override {
        methods.Add("Ping", [this] { calls.push_back("OtherRecorder.Ping"); });
    }
    std::vector<std::string> calls;
};

struct ParseCase {
    const char* text;
    const char* target;
    const char* component;
    const char* method;
    MethodArg argument;
};

TEST(UiBindingParse, ReadsTargetComponentMethodAndArgument) {
    // '12:30' keeps its colon because it is quoted, while "Button (1)" and "Coin(Clone)" are
    // targets despite their brackets, since a colon follows them. -12 must arrive as an int, 2.f
    // as a float and the unquoted World 1 as a string. {} means no argument, which empty brackets
    // also give.
    const ParseCase cases[] = {
        {"Replay", "", "", "Replay", {}},
        {"GameController: GameController.Replay", "GameController", "GameController", "Replay", {}},
        {"Level Manager: LevelClick(\"7\")", "Level Manager", "", "LevelClick", std::string("7")},
        {"Button (1): SetCount(-12)", "Button (1)", "", "SetCount", -12},
        {"Coin(Clone): Scale(0.5)", "Coin(Clone)", "", "Scale", 0.5f},
        {"Scale(2.f)", "", "", "Scale", 2.0f},
        {"Go('12:30')", "", "", "Go", std::string("12:30")},
        {"Go(World 1)", "", "", "Go", std::string("World 1")},
        {"  Pad :  Sound.Mute ( )  ", "Pad", "Sound", "Mute", {}},
    };
    for (const ParseCase& c : cases) {
        std::string error;
        auto b = UiBinding::Parse(c.text, error);
        // An ASSERT, because b is dereferenced below: a failed parse has to end the test here.
        ASSERT_TRUE(b) << c.text << ": " << error;
        EXPECT_EQ(b->target, c.target) << c.text;
        EXPECT_EQ(b->component, c.component) << c.text;
        EXPECT_EQ(b->method, c.method) << c.text;
        EXPECT_EQ(b->argument, c.argument) << c.text;
    }
}

TEST(UiBindingParse, RejectsTextThatIsNoCall) {
    // The second string is a fragment looked for in the error. 99999999999 is well formed but
    // above 2147483647, the largest 32-bit int, so it must be refused, not wrapped.
    const std::pair<const char*, const char*> cases[] = {
        {"", "names no method"},
        {"Target:", "names no method"},
        {"Open(3", "no closing ')'"},
        {"Open(\"3)", "no closing quote"},
        {".Open", "names no component"},
        {"Open Now", "names no method"},
        {"SetCount(99999999999)", "out of range"},
    };
    for (const auto& [text, problem] : cases) {
        std::string error;
        EXPECT_FALSE(UiBinding::Parse(text, error)) << text;
        EXPECT_NE(error.find(problem), std::string::npos) << text << " gave: " << error;
    }
}

class UiBindings : public UiFixture {
protected:
    UiBindings() {
        GameObject& manager = scene->CreateObject("Manager");
        recorder = manager.AddComponent<Recorder>();
        other = manager.AddComponent<OtherRecorder>();
        canvas = &Canvas();
        button = &Button(*canvas, "Go", {0, 0, 100, 100});
    }

    GameObject* canvas = nullptr;
    UiButton* button = nullptr;
    Recorder* recorder = nullptr;
    OtherRecorder* other = nullptr;
};

TEST_F(UiBindings, DataBindingsCallComponentMethodsWithTheirArguments) {
    GameObject& hiddenMenu = scene->CreateObject("Menu");
    auto* menuRecorder = hiddenMenu.AddComponent<Recorder>();
    hiddenMenu.SetActive(false);
    auto* own = button->Object().AddComponent<Recorder>();

    button->onClick = {"Manager: SetCount(7)", "Manager: Recorder.SetName(\"World 1\")",
                       "Manager: OtherRecorder.Ping", "Menu: SetName(hidden)", "Ping"};
    button->onPress = {"Manager: SetCount(1)"};
    button->onRelease = {"SetCount(2)"};
    // One tap runs the press bindings before the click ones, hence SetCount 1 before SetCount 7,
    // and the release bindings before the click ones, hence SetCount 2 before Ping on the button's
    // own recorder.
    Tap({50, 50});

    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"SetCount 1", "SetCount 7", "SetName World 1"}));
    EXPECT_EQ(other->calls, std::vector<std::string>{"OtherRecorder.Ping"});
    EXPECT_EQ(menuRecorder->calls, std::vector<std::string>{"SetName hidden"})
        << "inactive targets still take calls";
    EXPECT_EQ(own->calls, (std::vector<std::string>{"SetCount 2", "Recorder.Ping"}))
        << "no target: the button itself";
}

TEST_F(UiBindings, AReferenceTargetWinsOverTheName) {
    GameObject& copy = scene->CreateObject("Manager");
    auto* copyRecorder = copy.AddComponent<Recorder>();
    button->onClick = {"Manager: SetCount(3)", "SetCount(4)"};
    // Matched to onClick by index. The second binding names no target and would go to the button
    // itself without its reference.
    button->onClickTargets = {&copy, &copy};
    button->Click();
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(copyRecorder->calls, (std::vector<std::string>{"SetCount 3", "SetCount 4"}));
}

TEST_F(UiBindings, ABadBindingIsLoggedWithTheButtonAndMethodAndTheRestStillRun) {
    button->onClick = {
        "Manager: Fly(3)", "Ghost: Ping",  "Manager: Radio.Ping", "Manager: OtherRecorder.SetCount(1)",
        "Open(",           "Manager: Ping"};
    Frame(); // starts the button, which checks its bindings
    EXPECT_TRUE(context.log.Contains("button 'Go' onClick[4]: 'Open(' has no closing ')'"));
    // Emptied so that the onClick[4] message expected below must come from the tap, not from the
    // check at start.
    context.log.Clear();

    Tap({50, 50});
    EXPECT_TRUE(context.log.Contains("button 'Go' onClick[0]: no method 'Fly' on object 'Manager'"));
    EXPECT_TRUE(context.log.Contains("button 'Go' onClick[1]: no object named 'Ghost' for Ping"));
    EXPECT_TRUE(
        context.log.Contains("button 'Go' onClick[2]: object 'Manager' has no component Radio for Ping"));
    EXPECT_TRUE(context.log.Contains(
        "button 'Go' onClick[3]: no method 'SetCount' on object 'Manager' in OtherRecorder"));
    EXPECT_TRUE(context.log.Contains("button 'Go' onClick[4]: 'Open(' has no closing ')'"));
    // The sixth binding still runs after five failures. Its bare Ping fits both components and
    // goes to Recorder, which was added first.
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"Recorder.Ping"});
}

TEST_F(UiBindings, AFailingCallOrListenerIsLoggedNotThrown) {
    // Registered before the listener that sets later, so later turning true proves that the throw
    // did not end the round.
    button->AddClickListener([] { throw std::runtime_error("menu gone"); });
    bool later = false;
    button->AddClickListener([&] { later = true; });
    EXPECT_NO_THROW(button->Click());
    EXPECT_TRUE(later);
    EXPECT_TRUE(context.log.Contains("button 'Go' onClick listener failed: menu gone"));
}

} // namespace
} // namespace engine::uitest
