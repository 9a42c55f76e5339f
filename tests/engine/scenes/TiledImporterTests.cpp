#include "../../TempFolder.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ChainCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "engine/scenes/TiledImporter.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

using namespace engine;
using nlohmann::json;

namespace {

// Gives the maps a number, a single reference and a list of references to fill in through
// properties.
class Spinner final : public Component {
public:
    FERNHOP_COMPONENT(Spinner)
    float speed = 1;
    GameObject* target = nullptr;
    std::vector<GameObject*> path;
    void Fields(FieldVisitor& v) override {
        // These strings are the names a map property uses after the dot, as in "Spinner.speed"; a
        // name not visited here, such as "sped", is reported as a problem.
        v.Field("speed", speed);
        v.Field("target", target);
        v.Field("path", path);
    }
};

// Members are constructed from top to bottom, so folder must stay above dir, which refers to its
// path, and context and templates above loader.
struct TiledFixture : ::testing::Test {
    // One folder per test and process, so parallel runs of the same test never share files.
    TempFolder folder{"tiled"};
    const std::filesystem::path& dir = folder.Path();
    EngineContext context;
    ComponentRegistry registry;
    TemplateLibrary templates;
    SceneLoader loader{context, templates};

    void SetUp() override {
        context.registry = &registry;
        context.log.SetEchoLevel(Log::Level::Error);
        registry.Register<Spinner>();
        registry.Register<SpriteRenderer>();
        PhysicsWorld::RegisterComponents(registry);
        templates.Add("Saw", {{"name", "Saw"}, {"components", {{{"type", "Spinner"}}}}});
        // The temporary stream closes at the end of the statement, so the tileset is complete on
        // disk before a map refers to it. Tile 0 says nothing about being solid and counts as
        // solid; tile 1 opts out with solid = false.
        std::ofstream(dir / "grass.tsj") << json{
            {"type", "tileset"},
            {"name", "grass"},
            {"tilecount", 2},
            {"tiles",
             {{{"id", 0},
               {"properties", {{{"name", "sprite"}, {"type", "string"}, {"value", "tiles/grass/top/0"}}}}},
              {{"id", 1}, {"properties", {{{"name", "solid"}, {"type", "bool"}, {"value", false}}}}}}}};
    }

    // A 6×3 map: a floor of four tiles with a one-tile step, one decorative tile, and object layers.
    json Map(json objects) const {
        // Cells hold global tile ids, with 0 for empty. The tileset starts at 1, so 1 is its tile
        // 0 (solid) and 2 is its tile 1 (decoration). Rows run from the top down, which puts the
        // floor in the last row.
        json data = {0, 0, 0, 0, 2, 0, //
                     0, 0, 0, 1, 0, 0, //
                     1, 1, 1, 1, 0, 0};
        return {{"type", "map"},
                {"orientation", "orthogonal"},
                {"width", 6},
                {"height", 3},
                {"tilewidth", 16},
                {"tileheight", 16},
                {"tilesets", {{{"firstgid", 1}, {"source", "grass.tsj"}}}},
                {"layers",
                 {{{"type", "tilelayer"}, {"name", "Terrain"}, {"data", data}},
                  {{"type", "objectgroup"}, {"name", "Things"}, {"objects", objects}}}}};
    }
    std::filesystem::path Write(const json& map) const {
        // The fixed name matters: the bad-map test looks for "Level9.tmj" in every message.
        auto file = dir / "Level9.tmj";
        std::ofstream(file) << map.dump();
        return file;
    }
    std::vector<std::string> Build(const std::filesystem::path& file, Scene& scene) {
        // Import runs first, as an argument, so when it throws the loader never starts and the
        // scene gets nothing from the map. Otherwise the returned list holds the loader's problems
        // and is empty on success.
        return loader.Build(scene, TiledImporter::Import(file), file.string());
    }
};

TEST_F(TiledFixture, TerrainBecomesOneOutlineAndObjectsBecomeTemplateCopies) {
    json saw = {{"id", 3},
                {"name", "Saw A"},
                {"class", "Saw"},
                {"x", 32},
                {"y", 16},
                {"width", 16},
                {"height", 16},
                {"properties",
                 {{{"name", "Spinner.speed"}, {"type", "float"}, {"value", 4.5}},
                  {{"name", "Spinner.target"}, {"type", "object"}, {"value", 4}},
                  {{"name", "Spinner.path[1]"}, {"type", "object"}, {"value", 3}},
                  {{"name", "Spinner.path[0]"}, {"type", "object"}, {"value", 4}},
                  {{"name", "tag"}, {"type", "string"}, {"value", "Huc"}}}}};
    json other = {{"id", 4}, {"class", "Saw"}, {"x", 80}, {"y", 8}};
    // Same name as the first: the game reads some names, so both keep it; references go by id.
    json twin = {
        {"id", 5},        {"name", "Saw A"},
        {"class", "Saw"}, {"x", 16},
        {"y", 8},         {"properties", {{{"name", "Spinner.target"}, {"type", "object"}, {"value", 3}}}}};
    Scene scene(context, "Level9");
    auto problems = Build(Write(Map({saw, other, twin})), scene);
    ASSERT_TRUE(problems.empty()) << problems.front();

    GameObject* terrain = scene.Find("Terrain");
    ASSERT_NE(terrain, nullptr);
    int outlines = 0;
    for (Transform* child : terrain->GetTransform().Children()) {
        if (child->Object().Name().find("outline") != std::string::npos) {
            ++outlines;
            EXPECT_EQ(child->Object().Tag(), "wall");
        }
    }
    EXPECT_EQ(outlines, 1) << "the floor and its step are one solid region; the decoration is not solid";
    EXPECT_EQ(scene.MapSize(), (Vec2{6, 3})) << "the level check measures the map's edges";
    EXPECT_EQ(scene.Find("Pits"), nullptr) << "its tileset names no pit sprite";

    GameObject* a = scene.Find("Saw A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Tag(), "Huc");
    EXPECT_EQ(a->GetTransform().Position(), (Vec3{2.5f, 1.5f, 0}))
        << "the middle of its rectangle, y up, in tiles";
    auto* spin = a->GetComponent<Spinner>();
    EXPECT_FLOAT_EQ(spin->speed, 4.5f);
    GameObject* b = scene.Find("Saw");
    ASSERT_NE(b, nullptr) << "an unnamed object takes its class as its name";
    EXPECT_EQ(spin->target, b);
    EXPECT_EQ(spin->path, (std::vector<GameObject*>{b, a})) << "list items in index order";
    int named = 0;
    GameObject* twinObject = nullptr;
    for (const auto& o : scene.Objects()) {
        if (o->Name() == "Saw A") {
            ++named;
            if (o.get() != a) {
                twinObject = o.get();
            }
        }
    }
    EXPECT_EQ(named, 2);
    ASSERT_NE(twinObject, nullptr);
    EXPECT_EQ(twinObject->GetComponent<Spinner>()->target, a) << "a reference names the object by its id";
}

// A tileset that names a pit sprite has every pit of the map filled with it, behind everything else:
// from below the map's bottom up to the lower ground top beside the pit.
TEST_F(TiledFixture, EveryPitGetsADarkFillUpToTheLowerGroundBesideIt) {
    std::ofstream(dir / "pits.tsj") << json{
        {"type", "tileset"},
        {"tilecount", 1},
        {"properties", {{{"name", "pitSprite"}, {"type", "string"}, {"value", "tiles/grass/pit/0"}}}},
        {"tiles",
         {{{"id", 0}, {"properties", {{{"name", "sprite"}, {"type", "string"}, {"value", "t/0"}}}}}}}};
    // Ground 2 high, a pit under a hanging tile, a step 3 high, a pit at the map's right end... and
    // ground 1 high beyond it.
    const std::vector<std::string> rows = {"........", "...#.#..", "##...#..", "##...#.#"};
    json data = json::array();
    for (const std::string& row : rows) {
        for (char c : row) {
            data.push_back(c == '#' ? 1 : 0);
        }
    }
    json map = Map(json::array());
    map["width"] = 8;
    map["height"] = 4;
    map["tilesets"][0]["source"] = "pits.tsj";
    map["layers"][0]["data"] = data;
    Scene scene(context, "Level9");
    auto problems = Build(Write(map), scene);
    ASSERT_TRUE(problems.empty()) << problems.front();

    GameObject* pits = scene.Find("Pits");
    ASSERT_NE(pits, nullptr);
    std::vector<std::pair<Vec3, Vec2>> fills; // where, how big
    for (Transform* child : pits->GetTransform().Children()) {
        auto* sprite = child->Object().GetComponent<SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->sprite, "tiles/grass/pit/0");
        EXPECT_EQ(sprite->sortingLayer, "Background");
        fills.push_back({child->Position(), sprite->size});
    }
    EXPECT_EQ(fills,
              (std::vector<std::pair<Vec3, Vec2>>{{{3.5f, -2, 0}, {3, 8}}, {{6.5f, -2.5f, 0}, {1, 7}}}))
        << "x 2 to 5 from y -6 up to the left ground's 2; x 6 to 7 up to the right ground's 1";
}

TEST_F(TiledFixture, AMapSizeThatIsNoSizeIsAnErrorNamingTheFile) {
    for (const json& source : {json{{"width", "wide"}, {"height", 3}}, json{{"width", 6}, {"height", 0}},
                               json{{"width", 6}, {"height", 2.5}}, json(7)}) {
        Scene scene(context, "Level9");
        auto problems = loader.Build(scene, {{"objects", json::array()}, {"source", source}}, "Level9.json");
        ASSERT_EQ(problems.size(), 1u) << source;
        EXPECT_EQ(problems[0].rfind("Level9.json: \"source\" must hold the map's width and height", 0), 0u)
            << problems[0];
        EXPECT_FALSE(scene.MapSize()) << source;
    }
}

// A ring of terrain around a hollow, as an arena with a ceiling is built: the hollow's edge is a
// hole, so what stands inside the hollow stands on its floor instead of falling through it.
TEST_F(TiledFixture, AHollowInTheTerrainHasAFloorToStandOn) {
    json map = Map(json::array());
    // Width, height and data change together, because a layer whose data doesn't match the map's
    // size is refused.
    map["width"] = 5;
    map["height"] = 5;
    map["layers"][0]["data"] = {1, 1, 1, 1, 1, //
                                1, 0, 0, 0, 1, //
                                1, 0, 0, 0, 1, //
                                1, 0, 0, 0, 1, //
                                1, 1, 1, 1, 1};
    Scene scene(context, "Level9");
    auto problems = Build(Write(map), scene);
    ASSERT_TRUE(problems.empty()) << problems.front();
    int outer = 0;
    int holes = 0;
    for (Transform* child : scene.Find("Terrain")->GetTransform().Children()) {
        if (auto* chain = child->Object().GetComponent<ChainCollider>()) {
            EXPECT_TRUE(chain->loop);
            ++(chain->hole ? holes : outer);
        }
    }
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(holes, 1);

    GameObject& crate = scene.CreateObjectDeferred("crate");
    // Position, body and box size are all set before FinishConstruction, so the crate is complete
    // when its construction ends.
    crate.GetTransform().SetPosition(Vec2{2.5f, 2.5f});
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<BoxCollider>()->size = {0.5f, 0.5f};
    scene.FinishConstruction(crate);
    for (int i = 0; i < 120; ++i) {
        scene.FixedStep();
    }
    // The bottom row of tiles fills y from 0 to 1, and the box is 0.5 high, so its centre rests at
    // 1 + 0.25 = 1.25. The crate starts at 2.5, and without the hole's edge it would drop past
    // this height.
    EXPECT_NEAR(crate.GetTransform().Position().y, 1.25f, 0.05f) << "on the hollow's floor, one tile up";
}

// What Tiled saves when a designer edits a member of a template class from the custom types: one
// property per component, of type "class", naming the component as its property type.
TEST_F(TiledFixture, AnEditedTemplateClassMemberSetsThatComponentsField) {
    json saw = {
        {"id", 3},
        {"class", "Saw"},
        {"x", 32},
        {"y", 16},
        {"properties",
         {{{"name", "Spinner"}, {"type", "class"}, {"propertytype", "Spinner"}, {"value", {{"speed", 7}}}}}}};
    Scene scene(context, "Level9");
    auto problems = Build(Write(Map(json::array({saw}))), scene);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_FLOAT_EQ(scene.Find("Saw")->GetComponent<Spinner>()->speed, 7);
}

// One way to break a valid map. The name doubles as the test's suffix, and expected is only a part
// of the message, which must also contain the file name.
struct BadMap {
    const char* name;
    std::function<void(json&)> spoil;
    const char* expected;
    // True when the importer must throw, false when the import succeeds and the loader must return
    // the problem instead.
    bool importerFails;
    std::function<std::string(std::string)> rewriteText = {}; // for what JSON values cannot hold
};

void PrintTo(const BadMap& m, std::ostream* os) {
    *os << m.name;
}

// A 512 × 512 checkerboard: every tile its own run and its own outline.
void Checkerboard(json& m) {
    // Half of the 262144 cells are solid and no two of them share a side, so no run can be longer
    // than one tile. This drives the number of runs as high as a map of this size allows.
    m["width"] = 512;
    m["height"] = 512;
    json data = json::array();
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            data.push_back((x + y) % 2 ? 1 : 0);
        }
    }
    m["layers"][0]["data"] = std::move(data);
}

class BadMaps : public TiledFixture, public ::testing::WithParamInterface<BadMap> {};

TEST_P(BadMaps, NameTheFileAndTheObject) {
    const json blade = {{"id", 7}, {"name", "Blade"}, {"class", "Saw"}, {"x", 0}, {"y", 0}};
    json map = Map(json::array({blade}));
    GetParam().spoil(map);
    auto file = Write(map);
    // Truncated text can't be produced from a json value, so this case overwrites the file just
    // written; opening it again without append mode empties it first.
    if (std::string(GetParam().name) == "BadJson") {
        std::ofstream(file) << "{\"type\": \"map\", ";
    }
    if (GetParam().rewriteText) {
        std::ofstream(file) << GetParam().rewriteText(map.dump());
    }
    Scene scene(context, "bad");
    std::string message;
    // Both ways of failing end in the same message checks below. The expectation inside each
    // branch makes sure the failure came from the stage the case names.
    try {
        auto problems = Build(file, scene);
        ASSERT_FALSE(problems.empty());
        message = problems.front();
        EXPECT_FALSE(GetParam().importerFails) << message;
    } catch (const std::runtime_error& e) {
        message = e.what();
        EXPECT_TRUE(GetParam().importerFails) << message;
    }
    EXPECT_NE(message.find("Level9.tmj"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Tiled, BadMaps,
    ::testing::Values(
        BadMap{"BadJson", [](json&) {}, "not valid JSON", true},
        BadMap{"UnknownClass", [](json& m) { m["layers"][1]["objects"][0]["class"] = "Teleporter"; },
               "object 'Blade': field 'template': no template 'Teleporter'", false},
        BadMap{"WrongPropertyType",
               [](json& m) {
                   m["layers"][1]["objects"][0]["properties"] = {
                       {{"name", "Spinner.speed"}, {"type", "string"}, {"value", "fast"}}};
               },
               "object 'Blade': field 'speed': expected a number, got a string", false},
        BadMap{"UnknownField",
               [](json& m) {
                   m["layers"][1]["objects"][0]["properties"] = {
                       {{"name", "Spinner.sped"}, {"type", "float"}, {"value", 1}}};
               },
               "object 'Blade': field 'sped'", false},
        BadMap{"MissingTileset", [](json& m) { m["tilesets"][0]["source"] = "gone.tsj"; }, "gone.tsj", true},
        BadMap{"PitSpriteNotAName",
               [](json& m) {
                   m["tilesets"][0] = {
                       {"firstgid", 1},
                       {"tilecount", 2},
                       {"properties", {{{"name", "pitSprite"}, {"type", "int"}, {"value", 3}}}}};
               },
               "property 'pitSprite' must be the name of a sprite", true},
        BadMap{"TileOutsideEveryTileset", [](json& m) { m["layers"][0]["data"][0] = 9; },
               "tile id 9 is in no tileset", true},
        BadMap{"ObjectWithoutClass", [](json& m) { m["layers"][1]["objects"][0].erase("class"); },
               "object 'Blade' has no class", true},
        BadMap{"ObjectIdPastIntRange", [](json& m) { m["layers"][1]["objects"][0]["id"] = 1e300; },
               "object 'Blade': \"id\" must be a whole number", true},
        BadMap{"PositionPastFloatRange", [](json& m) { m["layers"][1]["objects"][0]["x"] = 1e39; },
               "object 'Blade': \"x\" must be a number", true},
        BadMap{"NameOfTheWrongType", [](json& m) { m["layers"][1]["objects"][0]["name"] = 5; },
               "\"name\" must be a text", true},
        BadMap{"FieldPastFloatRange",
               [](json& m) {
                   m["layers"][1]["objects"][0]["properties"] = {
                       {{"name", "Spinner.speed"}, {"type", "float"}, {"value", 1e39}}};
               },
               "object 'Blade': field 'speed': 1e+39 is out of range", false},
        BadMap{
            "PhysicsLayerPast31",
            [](json& m) {
                m["layers"][0]["properties"] = {{{"name", "layer"}, {"type", "int"}, {"value", 4294967297}}};
            },
            "property 'layer' must be from 0 to 31", true},
        BadMap{"TileIdPast32Bits", [](json& m) { m["layers"][0]["data"][0] = 4294967297; },
               "tile ids must be whole numbers of 32 bits", true},
        BadMap{"CheckerboardOfTiles", Checkerboard, "runs of tiles", true},
        // Past 32 bits a header number once wrapped into range (2^32 + 60 loaded as 60).
        BadMap{"WidthPast32Bits", [](json& m) { m["width"] = 4294967356LL; },
               "\"width\" must be a whole number from 1 to 4096", true},
        BadMap{"TileWidthPast32Bits", [](json& m) { m["tilewidth"] = 4294967312LL; },
               "\"tilewidth\" must be a whole number from 1 to 4096", true},
        BadMap{"HeightNegativeBeyond32Bits", [](json& m) { m["height"] = -4294967280LL; },
               "\"height\" must be a whole number from 1 to 4096", true},
        BadMap{"LargerThanAMapMayBe", [](json&) {}, "larger than 16777216 bytes", true,
               [](std::string text) { return text + std::string(17u << 20, ' '); }},
        BadMap{"PropertyNestedDeep",
               [](json& m) {
                   m["layers"][1]["objects"][0]["properties"] = {
                       {{"name", "Spinner.speed"}, {"type", "string"}, {"value", "DEEP"}}};
               },
               "nest deeper than 64", true,
               [](std::string text) {
                   const std::size_t at = text.find("\"DEEP\"");
                   return text.replace(at, 6, std::string(200000, '[') + std::string(200000, ']'));
               }},
        BadMap{"ShortTileData",
               [](json& m) {
                   m["layers"][0]["data"] = {1, 2};
               },
               "layer 'Terrain'", true},
        BadMap{"TurnedNotABool",
               [](json& m) {
                   m["layers"][1]["objects"][0]["properties"] = {
                       {{"name", "turned"}, {"type", "string"}, {"value", "yes"}}};
               },
               "object 'Blade': property 'turned' must be a bool", true}),
    [](const auto& param) { return param.param.name; });

// One placement and the directions expected from it. Two axes are needed, since a half turn about
// the vertical axis changes only ownLeft and an up-down flip changes only up.
struct PlacedCase {
    const char* name;
    std::uint32_t gidFlags; // Tiled's flip bits on a tile object
    bool turnedProperty;
    float tiledRotation; // degrees, clockwise on screen
    Vec2 ownLeft;        // where the object's -x points in the world
    Vec2 up;
};
void PrintTo(const PlacedCase& c, std::ostream* os) {
    *os << c.name;
}

class PlacedTurned : public TiledFixture, public ::testing::WithParamInterface<PlacedCase> {};

// A turned object faces the other way by a half turn about the vertical axis (so a walker placed
// turned walks right), not by a mirrored scale; a flip comes before the object's rotation.
TEST_P(PlacedTurned, FlipsAndTheTurnedPropertyAreHalfTurns) {
    const PlacedCase c = GetParam();
    // Tiled places a tile object by its bottom left corner, so y = 32 with height 16 covers pixels
    // 16 to 32, the same rectangle that a plain object at y = 16 covers.
    json o = {{"id", 3}, {"name", "Roller"}, {"class", "Saw"}, {"x", 32},
              {"y", 32}, {"width", 16},      {"height", 16}};
    // The low bits select tile 1 and the flags occupy the top bits, so the value has to stay
    // unsigned.
    o["gid"] = 1u | c.gidFlags;
    o["rotation"] = c.tiledRotation;
    if (c.turnedProperty) {
        o["properties"] = {{{"name", "turned"}, {"type", "bool"}, {"value", true}}};
    }
    Scene scene(context, "Level9");
    auto problems = Build(Write(Map(json::array({o}))), scene);
    ASSERT_TRUE(problems.empty()) << problems.front();
    const Transform& t = scene.Find("Roller")->GetTransform();
    const Vec3 left = t.Rotation().Rotate({-1, 0, 0});
    const Vec3 up = t.Up();
    EXPECT_NEAR(left.x, c.ownLeft.x, 1e-6f);
    EXPECT_NEAR(left.y, c.ownLeft.y, 1e-6f);
    EXPECT_NEAR(up.x, c.up.x, 1e-6f);
    EXPECT_NEAR(up.y, c.up.y, 1e-6f);
    // The directions above come from the rotation alone and wouldn't reveal a mirrored scale, so
    // the scale is checked separately.
    EXPECT_EQ(t.LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(t.Position(), (Vec3{2.5f, 1.5f, 0})) << "a flip leaves the object where it stands";
}

// A turn and a flip across are the same half turn, so together they make a full turn and cancel.
// In the last case the turn sends left to (1, 0) and the clockwise quarter turn then sends it to
// (0, -1); in the opposite order it would end at (0, 1).
INSTANTIATE_TEST_SUITE_P(
    Tiled, PlacedTurned,
    ::testing::Values(PlacedCase{"plain", 0, false, 0, {-1, 0}, {0, 1}},
                      PlacedCase{"turnedProperty", 0, true, 0, {1, 0}, {0, 1}},
                      PlacedCase{"flippedAcross", 0x80000000u, false, 0, {1, 0}, {0, 1}},
                      PlacedCase{"flippedUpDown", 0x40000000u, false, 0, {-1, 0}, {0, -1}},
                      PlacedCase{"flippedBothWays", 0xC0000000u, false, 0, {1, 0}, {0, -1}},
                      PlacedCase{"turnedAndFlippedCancel", 0x80000000u, true, 0, {-1, 0}, {0, 1}},
                      PlacedCase{"turnedThenRotatedClockwise", 0, true, 90, {0, -1}, {1, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
