/*
 * Pins down the rules of the engine core: the order of lifecycle calls in a frame, coroutine
 * sequences and delayed calls, object removal, copying and lookup, transforms and random ranges.
 * Small components record what the engine does to them, and the tests step a scene at 1/60 s and
 * compare the records. Much of it turns on the difference between frames, which go on in a paused
 * game, and game time, which follows the time scale. Physics steps, timed waits and delayed
 * removal depend on the latter.
 */
#include "CoreTestKit.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes every lifecycle call into a shared journal.
class Journal final : public Component {
public:
    // While out is null nothing is noted, so a test decides when recording begins by setting it.
    // The journal also notes its own removal, so the vector must live longer than the scene.
    FERNHOP_COMPONENT(Journal)
    std::vector<std::string>* out = nullptr;
    std::string label = "j";
    int number = 0;
    GameObject* buddy = nullptr;

    // These are the values the copying test expects to find in a clone. The out pointer is not
    // among them.
    void Fields(FieldVisitor& v) override {
        v.Field("label", label);
        v.Field("number", number);
        v.Field("buddy", buddy);
    }
    void Note(const std::string& what) {
        if (out) {
            out->push_back(label + ":" + what);
        }
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        // The sequence runs at once up to its first wait, so its opening note falls between Start
        // and the first Update.
        StartSequence(Sequence());
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // After the first wait it resumes in the next frame, following Update. The second wait ends
    // later in that same frame.
    Task Sequence() {
        Note("seq-begin");
        co_await NextFrame();
        Note("seq-frame");
        co_await EndOfFrame();
        Note("seq-end-of-frame");
    }
};

TEST(FrameOrder, LifecycleCallsFollowTheFrame) {
    std::vector<std::string> log; // outlives the scene, which notes its removal
    CoreTestKit kit;
    auto& o = kit.scene->CreateObject("A");
    auto* j = o.AddComponent<Journal>();
    j->out = &log;
    // Added to an active object: wakes at once (label was set after Awake, so the first notes are
    // unlabelled).
    log.clear();
    kit.Frames(1); // 1/60 s: no physics step yet
    EXPECT_EQ(log, (std::vector<std::string>{"j:Start", "j:seq-begin", "j:Update"}));
    log.clear();
    kit.Frames(1); // 2/60 s: one physics step, before the frame step
    EXPECT_EQ(log,
              (std::vector<std::string>{"j:FixedUpdate", "j:Update", "j:seq-frame", "j:seq-end-of-frame"}));
    log.clear();
    // Switching off and on again gives one OnDisable and one OnEnable, without another Start.
    // Removal then disables the component before destroying it, and the frame that follows brings
    // no Update.
    o.SetActive(false);
    o.SetActive(true);
    kit.scene->Remove(o);
    kit.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"j:OnDisable", "j:OnEnable", "j:OnDisable", "j:OnDestroy"}));
}

TEST(FrameOrder, DeferredObjectsWakeAfterTheirFieldsAreSet) {
    std::vector<std::string> log; // outlives the scene, which notes its removal
    CoreTestKit kit;
    // Nothing wakes until FinishConstruction, so the journal has its label and vector in time for
    // Awake. Start is absent from the notes because it waits for a frame.
    auto& o = kit.scene->CreateObjectDeferred("A");
    auto* j = o.AddComponent<Journal>();
    j->out = &log;
    j->label = "loaded";
    EXPECT_TRUE(log.empty());
    kit.scene->FinishConstruction(o);
    EXPECT_EQ(log, (std::vector<std::string>{"loaded:Awake", "loaded:OnEnable"}));
}

TEST(FrameOrder, PhysicsStepsFollowScaledTimeAndStopAtScaleZero) {
    std::vector<std::string> log; // outlives the scene, which notes its removal
    CoreTestKit kit;
    kit.scene->CreateObject("A").AddComponent<Journal>()->out = &log;
    // Captures the vector by reference, so each call counts what has been noted since the last
    // clear.
    auto steps = [&] { return std::count(log.begin(), log.end(), "j:FixedUpdate"); };
    kit.Frames(60); // one second: 50 steps of 0.02 s
    EXPECT_EQ(steps(), 50);
    log.clear();
    kit.context.time.timeScale = 0;
    kit.Frames(60);
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "j:Update"), 60) << "frame steps go on while paused";
}

class Waiter final : public Component {
public:
    FERNHOP_COMPONENT(Waiter)
    double seconds = 1;
    // Game times at which the timed waits ended, in order.
    std::vector<double> resumedAt;
    int frames = 0;

    // Two waits in a row, so a test can let the first pass normally and change the time scale
    // during the second.
    Task WaitThenMark() {
        co_await WaitSeconds(seconds);
        resumedAt.push_back(GetTime().time);
        co_await WaitSeconds(seconds);
        resumedAt.push_back(GetTime().time);
    }
    // This never returns by itself. It ends when the engine stops the component's sequences, which
    // is what the stop tests rely on.
    Task CountFrames() {
        for (;;) {
            co_await NextFrame();
            ++frames;
        }
    }
};

TEST(Sequences, WaitInGameTime) {
    CoreTestKit kit;
    auto* w = kit.scene->CreateObject("W").AddComponent<Waiter>();
    w->StartSequence(w->WaitThenMark());
    kit.Frames(59); // 0.983 s
    EXPECT_TRUE(w->resumedAt.empty());
    // Two frames bring the total to 61, or 1.017 s. A wait can end only on a frame, so it may
    // overshoot by up to one, which the tolerance below allows.
    kit.Frames(2);
    ASSERT_EQ(w->resumedAt.size(), 1u);
    EXPECT_NEAR(w->resumedAt[0], 1.0, 1.0 / 60 + 1e-9);
    kit.context.time.timeScale = 0;
    kit.Frames(300);
    EXPECT_EQ(w->resumedAt.size(), 1u) << "a paused game holds timed waits";
    kit.context.time.timeScale = 2; // twice as fast: one more second of game time in half a real second
    // At double speed 31 frames are 31 * 2 / 60 = 1.03 s of game time, just over the second wait.
    kit.Frames(31);
    EXPECT_EQ(w->resumedAt.size(), 2u) << kit.context.time.time << " " << w->resumedAt[0];
}

TEST(Sequences, FrameWaitsRunWhilePaused) {
    CoreTestKit kit;
    auto* w = kit.scene->CreateObject("W").AddComponent<Waiter>();
    w->StartSequence(w->CountFrames());
    kit.Frames(1);
    // Counting from here leaves out whatever the first frame added, so the difference is exactly
    // one per paused frame.
    int before = w->frames;
    kit.context.time.timeScale = 0;
    kit.Frames(5);
    EXPECT_EQ(w->frames - before, 5);
}

// What should outlive each way of stopping a component: deactivation ends its sequences but leaves
// delayed calls pending, and removal ends both. The removal branch does not read sequenceSurvives,
// as the component is gone by then.
struct StopCase {
    const char* name;
    bool deactivate;
    bool sequenceSurvives;
    bool invokeSurvives;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class SequenceStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(SequenceStops, DeactivationStopsSequencesRemovalStopsBoth) {
    CoreTestKit kit;
    auto& o = kit.scene->CreateObject("W");
    auto* w = o.AddComponent<Waiter>();
    w->StartSequence(w->CountFrames());
    bool invoked = false;
    w->Invoke("Later", 0.5, [&] { invoked = true; });
    kit.Frames(2);
    int framesBefore = w->frames;
    if (GetParam().deactivate) {
        o.SetActive(false);
        // One second is well past the 0.5 s delay, so the call has had its chance to run while the
        // object was inactive.
        kit.RunFor(1);
        EXPECT_EQ(invoked, GetParam().invokeSurvives);
        o.SetActive(true);
        // Reactivation does not bring a sequence back. Had it survived, these frames would have
        // raised the count.
        kit.Frames(3);
        EXPECT_EQ(w->frames > framesBefore, GetParam().sequenceSurvives);
    } else {
        kit.scene->Remove(o);
        kit.RunFor(1);
        EXPECT_EQ(invoked, GetParam().invokeSurvives);
        // The second argument includes inactive objects, so null means the object is really gone
        // and not just switched off.
        EXPECT_EQ(kit.scene->Find("W", true), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Core, SequenceStops,
                         ::testing::Values(StopCase{"Deactivated", true, false, true},
                                           StopCase{"Removed", false, false, false}),
                         [](const auto& param) { return param.param.name; });

class SelfRemover final : public Component {
public:
    FERNHOP_COMPONENT(SelfRemover)
    bool after = false;
    Task RemoveSelf() {
        co_await NextFrame();
        // The sequence is still running when it removes the object that owns it, so its own state
        // has to stay valid until it reaches the next wait.
        GetScene().Remove(Object());
        co_await NextFrame(); // never resumes
        after = true;
    }
};

TEST(Sequences, ASequenceMayRemoveItsOwnObject) {
    CoreTestKit kit;
    auto& o = kit.scene->CreateObject("R");
    auto* r = o.AddComponent<SelfRemover>();
    r->StartSequence(r->RemoveSelf());
    kit.Frames(5);
    EXPECT_EQ(kit.scene->Find("R", true), nullptr);
    // The sequence was left suspended at its second wait, so an empty task list shows that it was
    // discarded along with the object. The component pointer may no longer be read here.
    EXPECT_EQ(kit.scene->Tasks().Size(), 0u);
}

TEST(Sequences, DelayedCallsByNameCanBeCancelled) {
    CoreTestKit kit;
    auto* w = kit.scene->CreateObject("W").AddComponent<Waiter>();
    int calls = 0;
    w->Invoke("Reset", 1.0, [&] { ++calls; });
    // Adding 10 makes the total tell which calls ran: 10 means only this one, 1 only the cancelled
    // one and 11 both.
    w->Invoke("Other", 1.0, [&] { calls += 10; });
    EXPECT_TRUE(w->IsInvoking("Reset"));
    w->CancelInvoke("Reset");
    EXPECT_FALSE(w->IsInvoking("Reset"));
    kit.RunFor(1.05);
    EXPECT_EQ(calls, 10);
}

TEST(Objects, RemovalAfterADelayOfGameTime) {
    CoreTestKit kit;
    auto& o = kit.scene->CreateObject("Fragment");
    kit.scene->Remove(o, 0.5);
    kit.RunFor(0.45);
    EXPECT_NE(kit.scene->Find("Fragment"), nullptr);
    kit.context.time.timeScale = 0;
    // Frames are counted here because the core kit's RunFor waits for game time to advance, and at
    // scale zero it would never return.
    kit.Frames(100);
    EXPECT_NE(kit.scene->Find("Fragment"), nullptr) << "the delay is game time";
    kit.context.time.timeScale = 1;
    // With the 0.45 s from before this makes about 0.55 s of game time, past the 0.5 s delay.
    kit.RunFor(0.1);
    EXPECT_EQ(kit.scene->Find("Fragment", true), nullptr);
}

TEST(Objects, RemovingAParentRemovesItsChildren) {
    CoreTestKit kit;
    auto& parent = kit.scene->CreateObject("P");
    kit.scene->CreateObject("C", &parent);
    // Removal has two stages: lookups stop finding the object at once, but the scene's object list
    // is checked for emptiness only after a frame has ended.
    kit.scene->Remove(parent);
    EXPECT_EQ(kit.scene->Find("C"), nullptr) << "a removed object is not found, even before the frame ends";
    kit.Frames(1);
    EXPECT_TRUE(kit.scene->Objects().empty());
}

TEST(Objects, CopiesAreNamedCloneAndPointIntoTheCopy) {
    CoreTestKit kit;
    kit.registry.Register<Journal>();
    auto& root = kit.scene->CreateObject("Coin");
    root.SetTag("Item");
    root.SetLayer(5);
    auto& child = kit.scene->CreateObject("Glow", &root);
    child.GetTransform().SetLocalPosition({0, 1, 0});
    auto& outside = kit.scene->CreateObject("Outside");
    auto* a = root.AddComponent<Journal>();
    a->number = 7;
    a->buddy = &child;
    auto* b = child.AddComponent<Journal>();
    // One reference points inside the copied tree and one outside it, because the copy must treat
    // them differently. The component is also disabled, to see that this state is carried over.
    b->buddy = &outside;
    b->SetEnabled(false);

    // The position applies to the root. The child keeps its local offset of (0, 1, 0) and so lands
    // at (10, 1, 0).
    GameObject* copy = kit.scene->Clone(root, Vec3{10, 0, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Coin(Clone)");
    EXPECT_EQ(copy->Tag(), "Item");
    EXPECT_EQ(copy->Layer(), 5);
    GameObject* copyChild = copy->FindChild("Glow");
    ASSERT_NE(copyChild, nullptr);
    EXPECT_EQ(copyChild->GetTransform().Position(), (Vec3{10, 1, 0}));
    auto* ca = copy->GetComponent<Journal>();
    EXPECT_EQ(ca->number, 7);
    EXPECT_EQ(ca->buddy, copyChild) << "a reference inside the copied tree points at the copy";
    EXPECT_EQ(copyChild->GetComponent<Journal>()->buddy, &outside) << "a reference outside stays";
    EXPECT_FALSE(copyChild->GetComponent<Journal>()->Enabled());
    // The suffix is added to whatever name the source has, so a copy of a copy carries it twice.
    GameObject* second = kit.scene->Clone(*copy);
    EXPECT_EQ(second->Name(), "Coin(Clone)(Clone)");
}

TEST(Objects, FindByNameTagAndTypeSkipInactiveUnlessAsked) {
    CoreTestKit kit;
    auto& a = kit.scene->CreateObject("Target");
    a.SetTag("Finish");
    a.AddComponent<Waiter>();
    // Deactivated after it is set up, so the name, the tag and the component are all there and
    // only the inactive state can hide them.
    a.SetActive(false);
    EXPECT_EQ(kit.scene->Find("Target"), nullptr);
    EXPECT_EQ(kit.scene->Find("Target", true), &a);
    EXPECT_EQ(kit.scene->FindWithTag("Finish"), nullptr);
    EXPECT_EQ(kit.scene->FindObjectOfType<Waiter>(), nullptr);
    EXPECT_NE(kit.scene->FindObjectOfType<Waiter>(true), nullptr);
    a.SetActive(true);
    EXPECT_EQ(kit.scene->FindWithTag("Finish"), &a);
}

// A search by type made before a component is added must not hide it from later searches.
TEST(Objects, ComponentsAddedAfterASearchByTypeAreFound) {
    CoreTestKit kit;
    EXPECT_EQ(kit.scene->FindObjectOfType<Waiter>(), nullptr);
    auto* first = kit.scene->CreateObject("First").AddComponent<Waiter>();
    EXPECT_EQ(kit.scene->FindObjectOfType<Waiter>(), first);
    auto* second = kit.scene->CreateObject("Second").AddComponent<Waiter>();
    // Results come in the order of creation.
    EXPECT_EQ(kit.scene->FindObjectsOfType<Waiter>(), (std::vector<Waiter*>{first, second}));
}

TEST(Objects, KeptObjectsAreFoundFromLaterScenes) {
    CoreTestKit kit;
    Scene kept(kit.context, "Kept");
    auto& audio = kit.scene->CreateObject("AudioController");
    audio.AddComponent<Waiter>();
    // The object itself changes scenes and is not copied, so the reference stays valid when the
    // scene it came from is destroyed on the next line.
    kit.scene->MoveRootTo(audio, kept);
    kit.scene = std::make_unique<Scene>(kit.context, "Next");
    // A lookup that finds nothing in the new scene goes on to the kept one.
    kit.scene->SetFallback(&kept);
    EXPECT_EQ(kit.scene->Find("AudioController"), &audio);
    EXPECT_NE(kit.scene->FindObjectOfType<Waiter>(), nullptr);
}

TEST(Transforms, WorldAndLocalPoses) {
    CoreTestKit kit;
    auto& parent = kit.scene->CreateObject("P");
    parent.GetTransform().SetPosition(Vec3{2, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    auto& child = kit.scene->CreateObject("C", &parent);
    child.GetTransform().SetLocalPosition({1, 1, 0});
    // The parent's scale applies before its position: x is 2 + 2 * 1 = 4 and y is 0 + 2 * 1 = 2.
    // After the half turn x becomes 2 - 2 = 0 and y stays.
    EXPECT_EQ(child.GetTransform().Position(), (Vec3{4, 2, 0}));
    // Facing left: half a turn about the vertical axis mirrors local x.
    parent.GetTransform().SetRotation(Quat::Euler(0, 180, 0));
    Vec3 p = child.GetTransform().Position();
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_TRUE(child.GetTransform().Rotation().FacesLeft());
    child.SetParent(nullptr);
    EXPECT_NEAR(child.GetTransform().Position().x, 0, 1e-5) << "unparenting keeps the world pose";
    std::uint64_t v = child.GetTransform().Version();
    child.GetTransform().SetPosition(Vec2{5, 5});
    // A write must change the version, but the test does not say by how much, so callers should
    // compare for inequality only.
    EXPECT_NE(child.GetTransform().Version(), v);
}

// A move along the object's own axes turns with it (a quarter turn makes "right" up, a half turn
// about the vertical axis makes it left) and ignores its scale; a world move does neither.
TEST(Transforms, TranslateAlongOwnAxesAppliesTheRotation) {
    CoreTestKit kit;
    auto& parent = kit.scene->CreateObject("P");
    // The parent is scaled so that a move wrongly multiplied by it would come out as 3 units
    // instead of 1.
    parent.GetTransform().SetLocalScale({3, 3, 1});
    auto& o = kit.scene->CreateObject("O", &parent);
    Transform& tf = o.GetTransform();
    struct Case {
        Quat rotation;
        // The displacement expected in world space from moving one unit along the object's own x
        // axis.
        Vec3 self;
    };
    for (const Case& c : {Case{Quat::AngleAxis(90, {0, 0, 1}), {0, 1, 0}},
                          Case{Quat::Euler(0, 180, 0), {-1, 0, 0}}, Case{Quat::Identity(), {1, 0, 0}}}) {
        tf.SetPosition(Vec3{1, 1, 0});
        tf.SetRotation(c.rotation);
        tf.Translate({1, 0, 0}, Space::Self);
        EXPECT_NEAR(tf.Position().x, 1 + c.self.x, 1e-5f);
        EXPECT_NEAR(tf.Position().y, 1 + c.self.y, 1e-5f);
        // The position is reset but the rotation stays, so the world move is tested on a turned
        // object.
        tf.SetPosition(Vec3{1, 1, 0});
        tf.Translate({1, 0, 0}, Space::World);
        EXPECT_NEAR(tf.Position().x, 2, 1e-5f);
        EXPECT_NEAR(tf.Position().y, 1, 1e-5f);
    }
}

TEST(Random, RangesIncludeWhatTheyShould) {
    Random r(42);
    bool sawLow = false;
    // The bounds are checked on every draw, but the low end needs many draws to turn up. The fixed
    // seed makes the outcome the same in each run.
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "integer ranges exclude the top";
        float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        sawLow |= v == 0;
    }
    EXPECT_TRUE(sawLow);
    // A range with equal ends gives that value, although integer ranges otherwise leave out the
    // top.
    EXPECT_EQ(r.Range(5, 5), 5);
    Random a(7), b(7);
    EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000)) << "same seed, same draws";
}

} // namespace

namespace {

// Keeps its object across scene changes as soon as it starts, as the game's managers do.
class KeepSelf final : public Component {
public:
    FERNHOP_COMPONENT(KeepSelf)
    Scene* kept = nullptr;
    // This takes the object out of the scene while the scene is still starting its objects, so the
    // list being walked changes under the walk.
    void Start() override { GetScene().MoveRootTo(Object(), *kept); }
};

// Records the frame in which it was started; -1 means it has not started yet.
class Starter final : public Component {
public:
    FERNHOP_COMPONENT(Starter)
    std::int64_t startedOnFrame = -1;
    void Start() override { startedOnFrame = GetTime().frameCount; }
};

TEST(FrameOrder, AnObjectKeptDuringItsStartDoesNotDelayTheOthers) {
    CoreTestKit kit;
    Scene kept(kit.context, "Kept");
    kit.scene->SetFallback(&kept);
    // The pointer can be set after the component is added because Start does not run before the
    // first frame.
    kit.scene->CreateObject("Manager").AddComponent<KeepSelf>()->kept = &kept;
    auto* after = kit.scene->CreateObject("After").AddComponent<Starter>();
    kit.Frames(1);
    // The frame counter is still 0 during the first frame. A value of 1 would mean that moving the
    // manager away had made the walk skip its neighbour.
    EXPECT_EQ(after->startedOnFrame, 0) << "the object listed after the kept one starts in the same frame";
    EXPECT_NE(kept.Find("Manager"), nullptr);
}

} // namespace
