#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiText.hpp"
#include "game/GameComponents.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <unistd.h>

namespace {

struct MapCase {
    const char* name;
    int unlocked;         // highest "Level"+N stored as 1 before the map starts
    const char* expected; // the scene the play button reaches
    int currentLevel;
    const char* label; // what the play button's label says
};

void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.name;
}

class MapPlay : public ::testing::TestWithParam<MapCase> {};

// Until the level map exists, its stand-in still writes what the map writes and plays the
// furthest level unlocked that ships, so a level's number and stars go to the right keys.
TEST_P(MapPlay, PlaysTheFurthestUnlockedLevelThatShips) {
    engine::EngineOptions o;
    o.headless = true;
    o.dataDir = std::filesystem::temp_directory_path() /
                ("fernhop-map-" + std::to_string(::getpid()) + "-" + GetParam().name);
    std::filesystem::remove_all(o.dataDir);
    o.registerComponents = game::RegisterGameComponents;
    engine::Engine engine(o);
    engine.Context().log.SetEchoLevel(engine::Log::Level::Error);
    for (int n = 2; n <= GetParam().unlocked; ++n) {
        engine.Store().SetInt("Level" + std::to_string(n), 1);
    }
    engine.Store().SetInt("Bullet", 0);
    ASSERT_TRUE(engine.LoadScene("LevelManager").empty());
    engine.RunFrames(2);
    EXPECT_EQ(engine.Store().GetInt("Level1", 0), 1);
    EXPECT_EQ(engine.Store().GetInt("Bullet", 0), 3);
    EXPECT_EQ(engine.Store().GetInt("World", 0), 1);
    engine::GameObject* label = engine.ActiveScene()->Find("Play Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::UiText>()->text, GetParam().label);

    engine.GetInput().PressButton("Play Button");
    for (int i = 0; i < 180 && engine.ActiveScene()->Name() == "LevelManager"; ++i) {
        engine.RunFrame();
    }
    EXPECT_EQ(engine.ActiveScene()->Name(), GetParam().expected);
    EXPECT_EQ(engine.Store().GetInt("CurrentLevel", 0), GetParam().currentLevel);
    std::filesystem::remove_all(o.dataDir);
}

INSTANTIATE_TEST_SUITE_P(Placeholder, MapPlay,
                         ::testing::Values(MapCase{"FreshStart", 1, "Level1", 1, "LEVEL 1"},
                                           MapCase{"AfterLevelOne", 2, "Level2", 2, "LEVEL 2"},
                                           MapCase{"BeyondTheShippedLevels", 9, "Level3", 3, "LEVEL 3"}),
                         [](const auto& param) { return param.param.name; });

} // namespace
