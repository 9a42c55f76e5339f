#include "../HeadlessGame.hpp"

#include "engine/app/Launcher.hpp"
#include "engine/input/Input.hpp"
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

} // namespace
