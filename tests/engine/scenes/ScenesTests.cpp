#include "TempFolder.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scenes/SceneManager.hpp"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

using namespace engine;
using nlohmann::json;
using ::testing::HasSubstr;

namespace {

// Has one field of each kind that the tests set from JSON: numbers, flag, text, colour, object,
// component, list of objects and template.
class Mover final : public Component {
public:
    FERNHOP_COMPONENT(Mover)
    float speed = 1;
    int hits = 0;
    bool isOn = false;
    std::string label;
    Color tint;
    GameObject* target = nullptr;
    Mover* partner = nullptr;
    std::vector<GameObject*> points;
    TemplateRef shot;
    // These strings are the keys that scene data must use. A key not listed here, such as "sped",
    // is reported as an unknown field.
    void Fields(FieldVisitor& v) override {
        v.Field("speed", speed);
        v.Field("hits", hits);
        v.Field("isOn", isOn);
        v.Field("label", label);
        v.Field("tint", tint);
        v.Field("target", target);
        v.Field("partner", partner);
        v.Field("points", points);
        v.Field("shot", shot);
    }
};

// Unusable without at least two points, as a path platform is.
class PathWalker final : public Component {
public:
    FERNHOP_COMPONENT(PathWalker)
    std::vector<GameObject*> points;
    void Fields(FieldVisitor& v) override { v.Field("points", points); }
    // The object and the field name given here end up in the reported text, next to the scene
    // file. Having too few points is not a loading error: the scene can be built, and the
    // manager's Check brings the problem out.
    void CheckPlacement(PlacementCheck& check) const override {
        if (points.size() < 2) {
            check.Problem(Object(), "points", "needs at least two points");
        }
    }
};

// Member order matters. The loader and the manager hold on to members declared above them, and
// destruction runs backwards, so the manager goes first and the folder last. The context also
// points at the registry and the loader in here, so a Fixture must stay where it was built.
struct Fixture {
    TempFolder folder{"scenes"};
    std::filesystem::path dir = folder.Path();
    EngineContext context;
    ComponentRegistry registry;
    TemplateLibrary templates;
    SceneLoader loader{context, templates};
    SceneRegistry scenes;
    SceneManager manager{context, scenes, loader};

    Fixture() {
        // Creates the scene folder along with the templates folder. Write does not create folders,
        // so both must exist before a test calls it.
        std::filesystem::create_directories(dir / "templates");
        context.registry = &registry;
        context.factory = &loader;
        context.log.SetEchoLevel(Log::Level::Error);
        registry.Register<Mover>();
        registry.Register<PathWalker>();
        // The folder is still empty at this point. Tests add their templates later and they are
        // found all the same.
        templates.SetFolder(dir / "templates");
    }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when Write returns.
    void Write(const std::string& name, const json& doc) { std::ofstream(dir / name) << doc.dump(2); }
};

TEST(SceneData, BuildsObjectsFieldsAndReferences) {
    Fixture f;
    f.Write("templates/Coin.json",
            {{"name", "Coin"},
             {"tag", "Item"},
             {"components", {{{"type", "Mover"}, {"speed", 2.5}, {"target", "Coin/Shine"}}}},
             {"children", {{{"name", "Shine"}}}}});
    // Hero comes first but refers to "Coin A", which is listed after it, so references can only be
    // resolved once all objects exist. The null in "points" is a valid entry and keeps its place
    // in the list.
    json scene = {{"objects",
                   {{{"name", "Hero"},
                     {"position", {1, 2}},
                     {"components",
                      {{{"type", "Mover"},
                        {"hits", 3},
                        {"isOn", true},
                        {"label", "hi"},
                        {"tint", "#ff000080"},
                        {"partner", "Coin A"},
                        {"points", {"Hero/P1", nullptr}},
                        {"shot", "Coin"}}}},
                     {"children", {{{"name", "P1"}, {"position", {1, 0}}}}}},
                    {{"name", "Coin A"},
                     {"template", "Coin"},
                     {"position", {5, 0}},
                     {"fields", {{"Mover", {{"speed", 9}}}}}}}}};
    Scene s(f.context, "S");
    auto problems = f.loader.Build(s, scene, "test.scene.json");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(problems.empty()) << problems.front();
    GameObject* hero = s.Find("Hero");
    auto* m = hero->GetComponent<Mover>();
    EXPECT_EQ(m->hits, 3);
    EXPECT_TRUE(m->isOn);
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(m->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(m->points[0], hero->FindChild("P1"));
    EXPECT_EQ(m->points[1], nullptr);
    EXPECT_EQ(m->shot.name, "Coin");
    GameObject* coin = s.Find("Coin A");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Tag(), "Item");
    EXPECT_EQ(m->partner, coin->GetComponent<Mover>());
    EXPECT_EQ(coin->GetComponent<Mover>()->speed, 9) << "the scene overrides the template's field";
    // The template says "Coin/Shine", but this copy is called "Coin A". The path is therefore
    // resolved within the copy and not by searching the scene for an object named Coin.
    EXPECT_EQ(coin->GetComponent<Mover>()->target, coin->FindChild("Shine"))
        << "template references stay inside";
    // Positions in the file are relative to the parent: (1, 2) plus (1, 0) gives (2, 2), and a
    // missing z counts as 0.
    EXPECT_EQ(hero->FindChild("P1")->GetTransform().Position(), (Vec3{2, 2, 0}));

    GameObject* copy = f.loader.InstantiateTemplate(s, "Coin");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Coin(Clone)");
    // The clone must point at its own Shine and not at the one below "Coin A", which is in the
    // same scene.
    EXPECT_EQ(copy->GetComponent<Mover>()->target, copy->FindChild("Shine"));
}

// An object named "Box" holding one child, which holds one child... `depth` objects down.
json NestedChildren(int depth) {
    json inner = {{"name", "Box"}};
    for (int i = 1; i < depth; ++i) {
        // json::array makes "children" a list even though it has one entry. Moving the inner
        // object avoids copying the whole chain again at each level.
        inner = {{"name", "Box"}, {"children", json::array({std::move(inner)})}};
    }
    return inner;
}

// One faulty object and a piece of the message it must cause. The object has to be called "Box",
// since the test checks for that name. The case name becomes part of the test name, so it must be
// unique and made of letters, digits or underscores.
struct BadCase {
    const char* name;
    json object;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Without it a parameter would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadSceneData : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSceneData, NamesFileObjectAndField) {
    Fixture f;
    Scene s(f.context, "S");
    json scene = {{"objects", {GetParam().object}}};
    auto problems = f.loader.Build(s, scene, "bad.scene.json");
    // Exactly one problem: a single mistake must not set off further messages.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(GetParam().expected), std::string::npos) << problems[0];
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The closing quote makes sure that the name ends there, and "Box/Child" would not pass.
    EXPECT_EQ(problems[0].rfind("bad.scene.json: object 'Box'", 0), 0u) << problems[0];
}

// Most cases break one rule about names, types or references. The numeric ones probe limits: 1e39
// is a valid double but above the float maximum of about 3.4e38, 10000000000 is above the 32-bit
// maximum of 2147483647, and 1e300 fits no integer type, so it has to be rejected before any
// conversion, which would be undefined in C++. The 3000 nested boxes go far beyond the limit of 32
// levels and must end in a message, not in a stack overflow.
INSTANTIATE_TEST_SUITE_P(
    Scenes, BadSceneData,
    ::testing::Values(BadCase{"UnknownField",
                              {{"name", "Box"}, {"components", {{{"type", "Mover"}, {"sped", 2}}}}},
                              "field 'sped': Mover has no such field"},
                      BadCase{"WrongType",
                              {{"name", "Box"}, {"components", {{{"type", "Mover"}, {"speed", "fast"}}}}},
                              "field 'speed': expected a number, got a string"},
                      BadCase{"IntegerGivenAFraction",
                              {{"name", "Box"}, {"components", {{{"type", "Mover"}, {"hits", 1.5}}}}},
                              "field 'hits': expected an integer"},
                      BadCase{"MissingReference",
                              {{"name", "Box"}, {"components", {{{"type", "Mover"}, {"target", "Nowhere"}}}}},
                              "field 'target': no object 'Nowhere'"},
                      BadCase{"ReferenceWithoutTheComponent",
                              {{"name", "Box"},
                               {"components", {{{"type", "Mover"}, {"partner", "Box/Child"}}}},
                               {"children", {{{"name", "Child"}}}}},
                              "field 'partner': object 'Box/Child' has no Mover"},
                      BadCase{"UnknownComponent",
                              {{"name", "Box"}, {"components", {{{"type", "Teleporter"}}}}},
                              "unknown component type 'Teleporter'"},
                      BadCase{"MissingTemplate",
                              {{"name", "Box"}, {"template", "Ghost"}},
                              "field 'template': no template 'Ghost'"},
                      BadCase{"MissingTemplateField",
                              {{"name", "Box"}, {"components", {{{"type", "Mover"}, {"shot", "Ghost"}}}}},
                              "field 'shot': no template 'Ghost'"},
                      BadCase{"BadLayer", {{"name", "Box"}, {"layer", 40}}, "field 'layer'"},
                      BadCase{"PositionPastFloatRange",
                              {{"name", "Box"}, {"position", {1e39, 0}}},
                              "field 'position': expected [x, y] or [x, y, z], numbers within ±1e6"},
                      BadCase{"ScalePastTheLimit", {{"name", "Box"}, {"scale", 1e9}}, "field 'scale'"},
                      BadCase{"NumberFieldPastFloatRange",
                              {{"name", "Box"}, {"components", {{{"type", "Mover"}, {"speed", 1e39}}}}},
                              "field 'speed': 1e+39 is out of range"},
                      BadCase{"IntegerFieldPast32Bits",
                              {{"name", "Box"}, {"components", {{{"type", "Mover"}, {"hits", 10000000000}}}}},
                              "field 'hits': 10000000000 is out of range"},
                      BadCase{"IntegerFieldPastDoubleToIntRange",
                              {{"name", "Box"}, {"components", {{{"type", "Mover"}, {"hits", 1e300}}}}},
                              "field 'hits': 1e+300 is out of range"},
                      BadCase{"ChildrenNestedThousandsDeep", NestedChildren(3000),
                              "field 'children': objects nest deeper than 32 levels"}),
    [](const auto& param) { return param.param.name; });

// A template reached again inside itself is refused at once, naming the chain, however many times
// it lists itself: counting depth alone let three self-references grow into millions of objects.
TEST(SceneData, ATemplateThatContainsItselfIsRefusedNamingTheChain) {
    Fixture f;
    f.Write("templates/Loop.json", {{"name", "Loop"},
                                    {"children", {{{"template", "Loop"}}, {{"template", "Loop"}},
                                                  {{"template", "Loop"}}}}});
    f.Write("templates/Outer.json", {{"name", "Outer"}, {"children", {{{"template", "Inner"}}}}});
    f.Write("templates/Inner.json", {{"name", "Inner"}, {"children", {{{"template", "Outer"}}}}});
    struct Case {
        const char* root;
        const char* chain;
    };
    for (const Case& c : {Case{"Loop", "(Loop > Loop)"}, Case{"Outer", "(Outer > Inner > Outer)"}}) {
        Scene s(f.context, "S");
        auto problems = f.loader.Build(s, {{"objects", {{{"template", c.root}}}}}, "loop.scene.json");
        ASSERT_FALSE(problems.empty()) << c.root;
        EXPECT_LE(problems.size(), 3u) << c.root;
        EXPECT_THAT(problems[0], HasSubstr("contains itself")) << c.root;
        EXPECT_THAT(problems[0], HasSubstr(c.chain)) << c.root;
        std::vector<std::string> viaTemplate;
        Scene t(f.context, "T");
        f.loader.BuildTemplate(t, c.root, viaTemplate);
        ASSERT_FALSE(viaTemplate.empty()) << c.root;
        EXPECT_THAT(viaTemplate[0], HasSubstr(c.chain)) << c.root;
    }
}

// Distinct templates, each listing the next four times, would make 4^10 (a million) objects: the
// build stops at its object budget with one problem instead of exhausting memory.
TEST(SceneData, ATemplateTreeThatGrowsExponentiallyStopsAtTheObjectBudget) {
    Fixture f;
    constexpr int levels = 10;
    for (int i = 0; i < levels; ++i) {
        json children = json::array();
        for (int k = 0; i + 1 < levels && k < 4; ++k) {
            children.push_back({{"template", "T" + std::to_string(i + 1)}});
        }
        f.Write("templates/T" + std::to_string(i) + ".json",
                {{"name", "T" + std::to_string(i)}, {"children", children}});
    }
    Scene s(f.context, "S");
    auto problems = f.loader.Build(s, {{"objects", {{{"template", "T0"}}}}}, "grow.scene.json");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("would build more than"));
}

// A scene holding more moving bodies than a frame can step is reported by the level check past
// its budget, and past the hard cap is not played at all (1,000 walkers once ran 13 frames a minute).
struct CrowdCase {
    const char* name;
    int bodies;
    bool plays;
    bool overBudget;
};

class CrowdedScene : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(CrowdedScene, IsCheckedAgainstTheFrameBudgetAndTheCap) {
    Fixture f;
    PhysicsWorld::RegisterComponents(f.registry);
    json objects = json::array();
    for (int i = 0; i < GetParam().bodies; ++i) {
        // Apart, resting on nothing: only the count matters, not what they touch.
        objects.push_back({{"name", "Crate " + std::to_string(i)},
                           {"position", {3 * (i % 40), 3 * (i / 40)}},
                           {"components", {{{"type", "Rigidbody"}, {"gravityScale", 0}}, {{"type", "BoxCollider"}}}}});
    }
    f.Write("Crowd.scene.json", {{"objects", objects}});
    f.scenes.Scan(f.dir, {});
    auto checked = f.manager.Check("Crowd");
    const bool reported = std::any_of(checked.begin(), checked.end(), [](const std::string& p) {
        return p.find("moving bodies, over the budget") != std::string::npos;
    });
    EXPECT_EQ(reported, GetParam().overBudget);
    auto problems = f.manager.LoadNow("Crowd");
    EXPECT_EQ(f.manager.Active() != nullptr, GetParam().plays);
    if (!GetParam().plays) {
        ASSERT_FALSE(problems.empty());
        EXPECT_THAT(problems.back(), HasSubstr("Crowd.scene.json: " + std::to_string(GetParam().bodies) +
                                               " moving bodies, more than the 150"));
    }
}

INSTANTIATE_TEST_SUITE_P(SceneData, CrowdedScene,
                         ::testing::Values(CrowdCase{"WithinTheBudget", 80, true, false},
                                           CrowdCase{"OverTheBudget", 81, true, true},
                                           CrowdCase{"AtTheCap", 150, true, true},
                                           CrowdCase{"PastTheCap", 151, false, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SceneRegistryTest, NamesMatchWithoutRegardToCase) {
    Fixture f;
    f.Write("Level1.scene.json", {{"objects", json::array()}});
    f.Write("LevelBoss1.scene.json", {{"objects", json::array()}});
    f.scenes.Scan(f.dir, {});
    for (const char* name : {"Level1", "level1", "LEVEL1"}) {
        ASSERT_TRUE(f.scenes.Resolve(name)) << name;
        // The file keeps its own spelling, whatever case was asked for. The check before this one
        // guards the dereference, as an unknown name gives an empty result.
        EXPECT_EQ(f.scenes.Resolve(name)->filename(), "Level1.scene.json");
    }
    EXPECT_TRUE(f.scenes.Resolve("levelBoss1"));
    EXPECT_FALSE(f.scenes.Resolve("Level2"));
    // Turns a name in any case into the spelling of the file, without the ".scene.json" ending.
    EXPECT_EQ(*f.scenes.CanonicalName("level1"), "Level1");
}

TEST(SceneLoading, AsyncLoadHoldsAtPointNineUntilActivationIsAllowed) {
    Fixture f;
    f.Write("Home.scene.json", {{"objects", {{{"name", "HomeThing"}}}}});
    f.Write("Next.scene.json", {{"objects", {{{"name", "NextThing"}}}}});
    f.scenes.Scan(f.dir, {});
    ASSERT_TRUE(f.manager.LoadNow("home").empty());
    EXPECT_EQ(f.manager.Active()->Name(), "Home");

    auto load = f.manager.LoadAsync("NEXT");
    // Set before the first Update, so the hold is in place before the scene could be activated.
    load->allowSceneActivation = false;
    // LoadAsync only queues the work; progress starts to move with Update.
    EXPECT_EQ(load->progress, 0.0f);
    f.manager.Update();
    EXPECT_EQ(load->progress, 0.9f) << "exactly 0.9 while held";
    EXPECT_FALSE(load->isDone);
    // Further updates must not let a held load slip through.
    for (int i = 0; i < 3; ++i) {
        f.manager.Update();
    }
    EXPECT_EQ(f.manager.Active()->Name(), "Home") << "held activation keeps the old scene";
    load->allowSceneActivation = true;
    // Allowing activation changes nothing by itself. The swap happens in the next Update, which
    // also sets isDone and takes progress to 1.
    f.manager.Update();
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(load->progress, 1.0f);
    EXPECT_EQ(f.manager.Active()->Name(), "Next");
    EXPECT_NE(f.manager.Active()->Find("NextThing"), nullptr);
    // The old scene is replaced, not added to, so its objects can no longer be found.
    EXPECT_EQ(f.manager.Active()->Find("HomeThing"), nullptr);
}

TEST(SceneLoading, KeptObjectsSurviveAChangeOfScene) {
    Fixture f;
    f.Write("A.scene.json", {{"objects", {{{"name", "Manager"}, {"components", {{{"type", "Mover"}}}}}}}});
    f.Write("B.scene.json", {{"objects", json::array()}});
    f.scenes.Scan(f.dir, {});
    f.manager.LoadNow("A");
    // Has to be called while A is still active, as the object is looked up there. Scene B is
    // empty, so whatever is found in it later must have been carried over.
    f.manager.DontDestroyOnLoad(*f.manager.Active()->Find("Manager"));
    f.manager.LoadNow("B");
    EXPECT_NE(f.manager.Active()->Find("Manager"), nullptr);
    // The kept object must also be found by its component type in the new scene, not just by name.
    EXPECT_NE(f.manager.Active()->FindObjectOfType<Mover>(), nullptr);
}

TEST(SceneLoading, BadFilesAreReportedAndTheOldSceneStays) {
    Fixture f;
    // Written directly because Write takes a json value, which could not hold broken text.
    std::ofstream(f.dir / "Broken.scene.json") << "{ not json";
    f.Write("Good.scene.json", {{"objects", json::array()}});
    f.scenes.Scan(f.dir, {});
    f.manager.LoadNow("Good");
    auto load = f.manager.LoadAsync("Broken");
    f.manager.Update();
    // The file is read during Update, so a syntax error shows up only after it. The load then ends
    // as failed and the active scene is left alone.
    EXPECT_TRUE(load->failed);
    EXPECT_NE(load->error.find("Broken.scene.json: not valid JSON"), std::string::npos) << load->error;
    EXPECT_EQ(f.manager.Active()->Name(), "Good");
    // An unknown name needs no file to be read, so this load has failed as soon as it is returned,
    // without an Update.
    EXPECT_TRUE(f.manager.LoadAsync("Missing")->failed);
}

} // namespace

TEST(SceneCheck, ReportsEachPlacedComponentThatIsUnusableWithFileObjectAndField) {
    Fixture f;
    f.Write("Path.scene.json",
            {{"objects",
              {{{"name", "Good"}, {"components", {{{"type", "PathWalker"}, {"points", {"A", "B"}}}}}},
               {{"name", "Short"}, {"components", {{{"type", "PathWalker"}, {"points", {"A"}}}}}},
               {{"name", "A"}},
               {{"name", "B"}}}}});
    f.scenes.Scan(f.dir, {});
    // Check works from the scene name alone; the scene has not been loaded before. "Good" has two
    // points and passes, A and B have no components, and only "Short" with its single point is
    // reported.
    auto problems = f.manager.Check("Path");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Path.scene.json: object 'Short': field 'points': needs at least two points"),
              std::string::npos)
        << problems[0];
}
