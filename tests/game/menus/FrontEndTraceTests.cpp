#include "../HeadlessGame.hpp"

#include "engine/app/Launcher.hpp"
#include "engine/input/Input.hpp"
#include "engine/store/ProgressStore.hpp"
#include "launch/LevelTrace.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

nlohmann::json TraceLine(HeadlessGame& game) {
    return nlohmann::json::parse(game::LevelTrace::Line(*game.engine));
}

// The trace follows the front end: the map with its world, the shop, the leaderboard screen and
// the focused button; the report says what the scripted leaderboards answered.
TEST(FrontEndTrace, CarriesTheOpenPanelsTheFocusAndTheLeaderboardOutcomes) {
    HeadlessGame game("front-trace", 3, "auth=fail,score=fail");
    ASSERT_TRUE(game.engine->LoadScene("LevelManager").empty());
    game.Frames(3);
    nlohmann::json line = TraceLine(game);
    EXPECT_EQ(line["panels"]["map"]["world"], 1);
    EXPECT_EQ(line["panels"]["shop"], false);
    EXPECT_TRUE(line["focus"].is_null()) << "no focus is shown before a key asks for it";

    game.engine->GetInput().SetControl(engine::Control::KeyRight, true);
    game.Frames(1);
    game.engine->GetInput().SetControl(engine::Control::KeyRight, false);
    game.Frames(1);
    EXPECT_EQ(TraceLine(game)["focus"], "Level Button 1");

    game.engine->GetInput().PressButton("Shop Button");
    game.Frames(2);
    EXPECT_EQ(TraceLine(game)["panels"]["shop"], true);
    game.engine->GetInput().PressButton("Shop Close Button");
    game.engine->GetInput().PressButton("Leaderboard Button");
    game.Frames(2);
    line = TraceLine(game);
    EXPECT_EQ(line["panels"]["shop"], false);
    EXPECT_EQ(line["panels"]["leaderboardScreens"], 1);

    nlohmann::json report = nlohmann::json::parse(engine::Launcher::Report(*game.engine));
    ASSERT_TRUE(report.contains("leaderboards"));
    EXPECT_EQ(report["leaderboards"]["signedIn"], false);
    ASSERT_FALSE(report["leaderboards"]["scores"].empty());
    EXPECT_EQ(report["leaderboards"]["scores"][0]["accepted"], false) << "score=fail";
}

// In a boss arena the trace says where the boss is and how many hits it still needs, and lists what
// the fight has put out: here the hero's shot, and the boss's hit count falls when it lands.
TEST(FrontEndTrace, NamesTheBossAndWhatTheFightPutsOut) {
    HeadlessGame game("boss-trace", 7);
    game.engine->Store().SetInt("CurrentLevel", -3);
    game.engine->Store().SetInt("Bullet", 3);
    ASSERT_TRUE(game.engine->LoadScene("LevelBoss3").empty());
    game.Frames(2);
    nlohmann::json line = TraceLine(game);
    ASSERT_TRUE(line["boss"].is_object());
    EXPECT_EQ(line["boss"]["blood"], 10);
    EXPECT_EQ(line["boss"]["special"], false);
    EXPECT_TRUE(line["others"].is_array());

    // The hero starts on the floor facing the yeti, which walks toward him: one shot meets it.
    auto& input = game.engine->GetInput();
    input.SetControl(engine::Control::KeySpace, true);
    game.Frames(1);
    input.SetControl(engine::Control::KeySpace, false);
    game.Frames(2);
    line = TraceLine(game);
    bool shot = false;
    for (const auto& o : line["others"]) {
        shot = shot || o["name"].get<std::string>().starts_with("Bullet");
    }
    EXPECT_TRUE(shot) << line["others"].dump();
    int blood = 10;
    for (int frame = 0; frame < 180 && blood == 10; ++frame) {
        game.Frames(1);
        blood = TraceLine(game)["boss"]["blood"].get<int>();
    }
    EXPECT_EQ(blood, 9);
}

} // namespace
