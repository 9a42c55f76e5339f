/*
 * Exercises the animator's state machine and its controller files on a simulated clock where 6
 * frames make 0.1 s. One controller built in code feeds a kit whose hero has a sprite renderer and
 * an animator; a table of steps then changes parameters, runs frames and compares the current
 * state, and further tests watch the sprite name that the animator writes. The rest write
 * controller JSON to the kit's folder and let an animator load it on its first frame, or hand
 * broken JSON straight to the parser and check which file and field the error names. Parameters
 * must be declared before they are set, and a set value acts on the next frame.
 */
#include "RenderTestKit.hpp"

#include "TestNames.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/AssetError.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace engine;

namespace {

// idle ⇄ run on speed, idle → jump while isJump, hit (any state, trigger) → back to idle after its clip,
// die (any state, bool), count == 3 → bonus.
std::shared_ptr<AnimatorController> HeroController() {
    auto c = std::make_shared<AnimatorController>();
    // A state's third argument is its rate and the fourth turns looping off, so "hit" plays 2
    // frames at 10 fps once, 0.2 s. Its way back to "idle" has no conditions and relies on the
    // exit time 1.0, one full pass. "die" has no transition out, so it holds once entered. No
    // entry state is named; the first one added, "idle", is where the tests find the animator.
    c->AddParameter("speed", AnimatorParameterType::Float)
        .AddParameter("isJump", AnimatorParameterType::Bool)
        .AddParameter("isDie", AnimatorParameterType::Bool)
        .AddParameter("hit", AnimatorParameterType::Trigger)
        .AddParameter("count", AnimatorParameterType::Int)
        .AddState("idle", {"hero/idle/0"})
        .AddState("run", {"hero/run/0", "hero/run/1"}, 10)
        .AddState("jump", {"hero/idle/0"})
        .AddState("hit", {"hero/run/0", "hero/run/1"}, 10, false)
        .AddState("die", {"hero/idle/0"}, 10, false)
        .AddState("bonus", {"hero/idle/0"})
        .AddTransition("idle", "run", {"speed > 0.1", "isJump == false"})
        .AddTransition("run", "idle", {"speed < 0.1"})
        .AddTransition("idle", "jump", {"isJump"})
        .AddTransition("jump", "idle", {"!isJump"})
        .AddTransition("any", "hit", {"hit"})
        .AddTransition("hit", "idle", {}, 1.0f)
        .AddTransition("any", "die", {"isDie"})
        .AddTransition("idle", "bonus", {"count == 3"});
    return c;
}

// A hero whose animator is already in its entry state when the constructor returns: SetController
// takes effect at once, so tests may read the state and the sprite name before running a frame.
// Both pointers belong to components of the kit's scene and are valid only as long as the kit is.
struct AnimatorKit : RenderTestKit {
    Animator* animator = nullptr;
    SpriteRenderer* sprite = nullptr;

    AnimatorKit() {
        GameObject& hero = Object("hero");
        sprite = hero.AddComponent<SpriteRenderer>();
        animator = hero.AddComponent<Animator>();
        animator->SetController(HeroController());
    }
};

// One move in a scenario. An empty action just lets time pass, and frames may be 0 to check what
// the action did on the spot. The expected state is compared after the frames have run.
struct Step {
    std::function<void(Animator&)> action;
    int frames;
    const char* expectedState;
};

// The steps share one animator, so parameters and state carry over from each step to the next and
// their order matters.
struct TransitionCase {
    const char* what;
    std::vector<Step> steps;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the type;
// failures then show the case's text instead of raw bytes.
void PrintTo(const TransitionCase& c, std::ostream* os) {
    *os << c.what;
}

class AnimatorTransitions : public ::testing::TestWithParam<TransitionCase> {};

} // namespace

// Plays the steps of a case in order on a new kit. The start in "idle" is checked first, since the
// tables are written from there. EXPECT lets later steps run after a mismatch, so the step number
// in the message (from 0) tells where the scenario first went wrong.
TEST_P(AnimatorTransitions, FollowTheTable) {
    AnimatorKit kit;
    EXPECT_EQ(kit.animator->CurrentState(), "idle");
    int n = 0;
    for (const Step& step : GetParam().steps) {
        if (step.action) {
            step.action(*kit.animator);
        }
        kit.Frames(step.frames);
        EXPECT_EQ(kit.animator->CurrentState(), step.expectedState) << GetParam().what << ", step " << n;
        ++n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorTransitions,
    ::testing::Values(TransitionCase{"float threshold",
                                     {{[](Animator& a) { a.SetFloat("speed", 0.1f); }, 1, "idle"},
                                      {[](Animator& a) { a.SetFloat("speed", 0.11f); }, 1, "run"},
                                      {[](Animator& a) { a.SetFloat("speed", 0.05f); }, 1, "idle"}}},
                      TransitionCase{"bool, and all conditions must hold",
                                     {{[](Animator& a) { a.SetBool("isJump", true); }, 1, "jump"},
                                      {[](Animator& a) { a.SetFloat("speed", 3); }, 1, "jump"},
                                      {[](Animator& a) { a.SetBool("isJump", false); }, 1, "idle"},
                                      {nullptr, 1, "run"}}},
                      TransitionCase{"trigger consumed once, exit time after one pass",
                                     {{[](Animator& a) { a.SetTrigger("hit"); }, 1, "hit"},
                                      {nullptr, 10, "hit"}, // 0.2 s clip: not yet played through
                                      {nullptr, 3, "idle"},
                                      {nullptr, 20, "idle"}}},
                      TransitionCase{"reset trigger before it is used",
                                     {{[](Animator& a) {
                                           // Both calls come before a frame runs, so the
                                           // transition from any state to "hit" is not evaluated
                                           // while the trigger is set.
                                           a.SetTrigger("hit");
                                           a.ResetTrigger("hit");
                                       },
                                       1, "idle"}}},
                      TransitionCase{"any state wins, and does not re-enter itself",
                                     {{[](Animator& a) { a.SetFloat("speed", 2); }, 1, "run"},
                                      {[](Animator& a) { a.SetBool("isDie", true); }, 1, "die"},
                                      {nullptr, 30, "die"}}},
                      TransitionCase{"int equality",
                                     {{[](Animator& a) { a.SetInteger("count", 2); }, 1, "idle"},
                                      {[](Animator& a) { a.SetInteger("count", 3); }, 1, "bonus"}}},
                      TransitionCase{
                          "play jumps to a state",
                          {{[](Animator& a) { a.Play("jump"); }, 0, "jump"}, {nullptr, 1, "idle"}}}),
    NameFromWhat());

// Follows the sprite name through a two-frame clip at full speed, at half speed and with time
// stopped. At 10 fps each picture lasts 0.1 s, which is 6 frames.
TEST(Animator, DrivesTheSpriteFramesAtTheClipRate) {
    AnimatorKit kit;
    EXPECT_EQ(kit.sprite->sprite, "hero/idle/0");
    kit.animator->Play("run");
    EXPECT_EQ(kit.sprite->sprite, "hero/run/0");
    // This is the controller's parameter, not the playback rate. It is still 0 after Play, and
    // "run" goes back to "idle" below 0.1, so without this line the next frame would leave the
    // clip under test.
    kit.animator->SetFloat("speed", 1);
    kit.Frames(6); // 0.1 s at 10 fps
    EXPECT_EQ(kit.sprite->sprite, "hero/run/1");
    kit.Frames(6);
    EXPECT_EQ(kit.sprite->sprite, "hero/run/0"); // looped

    // The animator's own playback rate, separate from the "speed" parameter. At 0.5 a picture
    // takes 12 frames: after 6 the clip has moved on 0.05 s and shows the same picture, after 12
    // it has reached 0.1 s and the second one.
    kit.animator->speed = 0.5f;
    kit.Frames(6);
    EXPECT_EQ(kit.sprite->sprite, "hero/run/0");
    kit.Frames(6);
    EXPECT_EQ(kit.sprite->sprite, "hero/run/1");

    // Game time at scale 0 (the pause menu) holds the frame.
    kit.context.time.timeScale = 0;
    // 30 frames would be five picture changes at full speed or two at half speed, so a clock that
    // ignored the time scale would have had time to switch.
    kit.Frames(30);
    EXPECT_EQ(kit.sprite->sprite, "hero/run/1");
}

// A wrong name or a wrong type must not throw, change a value or flood the log.
TEST(Animator, UnknownParametersAreIgnoredWithOneDebugLine) {
    AnimatorKit kit;
    // Drops what the set-up logged, so the count below covers only the calls made here.
    kit.context.log.Clear();
    for (int i = 0; i < 3; ++i) {
        kit.animator->SetBool("isJunp", true);
    }
    kit.animator->SetBool("speed", true); // a float, not a bool
    EXPECT_FALSE(kit.animator->GetBool("isJunp"));
    // The rejected SetBool neither converts true to 1 nor changes the type; the float keeps its
    // default of 0.
    EXPECT_EQ(kit.animator->GetFloat("speed"), 0);
    int lines = 0;
    for (const std::string& line : kit.context.log.Lines()) {
        // The comparison yields 0 or 1. The three sets and the GetBool above all use the misspelt
        // name, yet together may add just one line.
        lines += line.find("isJunp") != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(kit.context.log.Contains("speed"));
}

// Covers the path from a file name on the component to a running state: the file is read, the clip
// name is expanded to atlas frames, the entry state is entered and its transitions are tested, all
// within the first frame.
TEST(Animator, LoadsItsControllerFileAndResolvesClipsFromTheAtlas) {
    RenderTestKit kit;
    kit.dir.Write("animators/hero.json", R"({
      "parameters": [{"name": "speed", "type": "float"}, {"name": "isJump", "type": "bool", "default": true}],
      "entry": "run",
      "states": [
        {"name": "idle", "frames": ["hero/idle/0"], "fps": 4},
        {"name": "run", "clip": "hero/run", "fps": 10, "loop": true}
      ],
      "transitions": [{"from": "run", "to": "idle", "conditions": ["speed < 0.1", "isJump == true"]}]
    })");
    GameObject& hero = kit.Object("hero");
    auto* sr = hero.AddComponent<SpriteRenderer>();
    auto* anim = hero.AddComponent<Animator>();
    anim->controller = "hero"; // ".json" is added
    kit.Frames(1);
    // ASSERT rather than EXPECT, because the lines below dereference the controller.
    ASSERT_NE(anim->Controller(), nullptr);
    // The file gives "run" only a clip prefix; the frame list is filled from the atlas sprites
    // named hero/run/0 and hero/run/1.
    EXPECT_EQ(anim->Controller()->States()[1].frames, (std::vector<std::string>{"hero/run/0", "hero/run/1"}));
    EXPECT_TRUE(anim->GetBool("isJump"));
    EXPECT_EQ(anim->CurrentState(), "idle"); // entered "run", then speed 0 < 0.1 took it to idle
    EXPECT_EQ(sr->sprite, "hero/idle/0");
    // Two animators share one loaded controller.
    auto* other = kit.Object("other").AddComponent<Animator>();
    // Spelling out the extension must lead to the same controller as the bare name; the check
    // compares pointers, so an equal second copy would fail.
    other->controller = "hero.json";
    kit.Frames(1);
    EXPECT_EQ(other->Controller(), anim->Controller());
}

// Controller names are resolved inside the animators folder, and a name that points elsewhere is
// refused both by the direct lookup and through a component.
TEST(Animator, ControllerNamesCannotLeaveTheAnimatorsFolder) {
    RenderTestKit kit;
    // This file exists and holds a valid controller one level above the folder, so the refusal
    // comes from the name and not from a missing or broken file.
    kit.dir.Write("secret.json", R"({"states": [{"name": "x"}]})");
    for (const char* name : {"../secret.json", "/etc/passwd", ""}) {
        EXPECT_THROW(kit.render.AnimatorControllerFor(name), AssetError) << name;
    }
    auto* anim = kit.Object("hero").AddComponent<Animator>();
    anim->controller = "../secret";
    // On the component path the error does not escape from the frame: the controller stays null
    // and the reason goes to the log.
    kit.Frames(1);
    EXPECT_EQ(anim->Controller(), nullptr);
    EXPECT_TRUE(kit.context.log.Contains("animators folder"));
}

// A state list nested 5000 deep: refused before it is parsed.
const std::string DeepJsonText = "{\"states\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
// Points into DeepJsonText, which must therefore be defined above it: objects of one source file
// are initialised in order. Both last until the program ends, so the case table can keep the bare
// pointer.
const char* const DeepJson = DeepJsonText.c_str();

// A faulty controller text with the error it must cause: field is the exact path reported, with
// list indexes from 0, and is empty when the text as a whole is at fault; mentions is a piece of
// the message.
struct BadController {
    const char* what;
    const char* json;
    const char* field;
    const char* mentions;
};

void PrintTo(const BadController& c, std::ostream* os) {
    *os << c.what;
}

class AnimatorControllerErrors : public ::testing::TestWithParam<BadController> {};

// Parse is given the text and a name to report, so no file is needed. FAIL catches the case where
// the text is accepted, and an exception of another type is reported by gtest as a failure.
TEST_P(AnimatorControllerErrors, NameTheFileAndTheField) {
    try {
        AnimatorController::Parse(GetParam().json, "hero.json");
        FAIL() << "no error for " << GetParam().what;
    } catch (const AssetError& e) {
        EXPECT_EQ(e.File(), "hero.json");
        EXPECT_EQ(e.Field(), GetParam().field) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().mentions), std::string::npos) << e.what();
    }
}

// Each text is meant to have one fault, so that the reported path is unambiguous; the unknown
// target, for example, has an exitTime because a transition without condition or exit time is
// refused on its own. Some limits are layered: a speed of 1e9 breaks the range for numbers in
// general, while 500 passes that and breaks the narrower one for speeds. 1e39 fits a double but
// not a float, whose maximum is about 3.4e38. Key times must strictly rise, so the second 0.5 is
// reported at keys[2].
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorControllerErrors,
    ::testing::Values(
        BadController{"broken json", "{", "", "JSON"},
        BadController{"no states", R"({"states": []})", "states", "at least one"},
        BadController{"unknown parameter type", R"({"parameters": [{"name": "s", "type": "double"}],
                      "states": [{"name": "a"}]})",
                      "parameters[0].type", "double"},
        BadController{"unknown parameter in a condition",
                      R"({"parameters": [{"name": "speed", "type": "float"}],
                      "states": [{"name": "a"}, {"name": "b"}],
                      "transitions": [{"from": "a", "to": "b", "conditions": ["sped > 1"]}]})",
                      "transitions[0].conditions[0]", "sped"},
        BadController{"float compared for equality", R"({"parameters": [{"name": "speed", "type": "float"}],
                      "states": [{"name": "a"}, {"name": "b"}],
                      "transitions": [{"from": "a", "to": "b", "conditions": ["speed == 1"]}]})",
                      "transitions[0].conditions[0]", "speed == 1"},
        BadController{"bool against a number", R"({"parameters": [{"name": "isJump", "type": "bool"}],
                      "states": [{"name": "a"}, {"name": "b"}],
                      "transitions": [{"from": "a", "to": "b", "conditions": ["isJump > 1"]}]})",
                      "transitions[0].conditions[0]", "true or false"},
        BadController{"unknown target state", R"({"states": [{"name": "a"}],
                      "transitions": [{"from": "a", "to": "b", "exitTime": 1}]})",
                      "transitions[0].to", "'b'"},
        BadController{"transition that always fires", R"({"states": [{"name": "a"}, {"name": "b"}],
                      "transitions": [{"from": "a", "to": "b"}]})",
                      "transitions[0].conditions", "every frame"},
        BadController{"bad fps", R"({"states": [{"name": "a", "fps": 0}]})", "states[0].fps", "above 0"},
        BadController{"unknown entry", R"({"states": [{"name": "a"}], "entry": "z"})", "entry", "state"},
        BadController{"state speed far too fast", R"({"states": [{"name": "a", "speed": 1e9}]})",
                      "states[0].speed", "-1e6 to 1e6"},
        BadController{"state speed past the limit", R"({"states": [{"name": "a", "speed": 500}]})",
                      "states[0].speed", "-100 to 100"},
        BadController{"default past float range", R"({"parameters": [{"name": "s", "type": "float",
                      "default": 1e39}], "states": [{"name": "a"}]})",
                      "parameters[0].default", "a number"},
        BadController{"nested thousands deep", DeepJson, "", "nest too deep"},
        BadController{"keys not a list", R"({"states": [{"name": "a", "tracks": {}}]})", "states[0].tracks",
                      "list"},
        BadController{"unknown keyed property", R"({"states": [{"name": "a", "tracks": [{"property": "colour",
                      "keys": [[0, 1]]}]}]})",
                      "states[0].tracks[0].property", "position, scale or rotation"},
        BadController{"keys out of order", R"({"states": [{"name": "a", "tracks": [{"property": "position",
                      "keys": [[0, 1, 1], [0.5, 2, 2], [0.5, 3, 3]]}]}]})",
                      "states[0].tracks[0].keys[2]", "rise"},
        BadController{"a key narrower than the first", R"({"states": [{"name": "a", "tracks": [{"property":
                      "scale", "keys": [[0, 1, 1, 1], [1, 2, 2]]}]}]})",
                      "states[0].tracks[0].keys[1]", "4 numbers"},
        BadController{"a position key without y", R"({"states": [{"name": "a", "tracks": [{"property":
                      "position", "keys": [[0, 1]]}]}]})",
                      "states[0].tracks[0].keys[0]", "[time, x, y]"},
        BadController{"a key before the clip starts", R"({"states": [{"name": "a", "tracks": [{"property":
                      "rotation", "keys": [[-1, 90]]}]}]})",
                      "states[0].tracks[0].keys[0]", "0 to 3600"},
        BadController{"a key value past the limit", R"({"states": [{"name": "a", "tracks": [{"property":
                      "rotation", "keys": [[0, 1e300]]}]}]})",
                      "states[0].tracks[0].keys[0]", "-1e6 to 1e6"},
        BadController{"a child path with an empty name", R"({"states": [{"name": "a", "tracks": [{"target":
                      "arm//hand", "property": "rotation", "keys": [[0, 9]]}]}]})",
                      "states[0].tracks[0].target", "empty names"},
        BadController{"relative not a flag", R"({"states": [{"name": "a", "tracks": [{"property": "scale",
                      "relative": 1, "keys": [[0, 1, 1]]}]}]})",
                      "states[0].tracks[0].relative", "true or false"},
        BadController{"no keys", R"({"states": [{"name": "a", "tracks": [{"property": "scale",
                      "keys": []}]}]})",
                      "states[0].tracks[0].keys", "list of keys"}),
    NameFromWhat());
