#include "TempFolder.hpp"
#include "engine/app/Engine.hpp"
#include "engine/app/Launcher.hpp"
#include "game/GameComponents.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// With exceptions turned off, malformed text gives a discarded value instead of throwing. Callers
// must test is_object() before they index the result.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in) << file << " cannot be read";
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(ShippedData, EverySceneAndTemplateLoadsWithoutProblems) {
    TempFolder folder("check");
    {
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = folder.Path();
        options.registerComponents = game::RegisterGameComponents;
        engine::Engine engine(options);
        // What the check prints is held back, so that it appears as the failure message and not in
        // the output of a passing run.
        testing::internal::CaptureStdout();
        const int status = engine::Launcher::CheckLevels(engine);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0) << printed;
    }
}

// The editor shows the tileset pictures, the game draws the atlas sprites the tiles name: a tile
// whose sprite is missing from the atlas would be invisible in the game.
TEST(ShippedData, EveryTilesetTileNamesAnAtlasSprite) {
    const auto atlas = ReadJson(engine::EngineOptions::BuiltAssets() / "atlas.json");
    ASSERT_TRUE(atlas.is_object() && atlas.contains("sprites")) << "build the assets target first";
    const auto folder = engine::EngineOptions::SourceAssets() / "levels" / "tilesets";
    int tilesets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".tsj") {
            continue;
        }
        ++tilesets;
        const auto tileset = ReadJson(entry.path());
        ASSERT_TRUE(tileset.is_object()) << entry.path() << " is not valid JSON";
        EXPECT_TRUE(std::filesystem::exists(folder / tileset.value("image", std::string{})))
            << entry.path() << ": its picture is missing";
        std::string pit;
        for (const auto& p : tileset.value("properties", nlohmann::json::array())) {
            if (p["name"] == "pitSprite") {
                pit = p["value"].get<std::string>();
            }
        }
        EXPECT_TRUE(atlas["sprites"].contains(pit))
            << entry.path().filename() << ": its pits need a fill, and the atlas has no sprite '" << pit
            << "'";
        std::set<int> ids;
        for (const auto& tile : tileset["tiles"]) {
            ids.insert(tile["id"].get<int>());
            std::string sprite;
            for (const auto& p : tile["properties"]) {
                if (p["name"] == "sprite") {
                    sprite = p["value"].get<std::string>();
                }
            }
            EXPECT_TRUE(atlas["sprites"].contains(sprite) || atlas["sprites"].contains(sprite + "/0"))
                << entry.path().filename() << " tile " << tile["id"] << ": no atlas sprite '" << sprite
                << "'";
        }
        EXPECT_EQ(static_cast<int>(ids.size()), tileset["tilecount"].get<int>())
            << entry.path().filename() << ": every tile needs its sprite property";
    }
    EXPECT_GE(tilesets, 3) << "the grassland, desert and snow tilesets";
}

} // namespace
