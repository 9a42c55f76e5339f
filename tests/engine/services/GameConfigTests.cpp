/*
 * Checks how the game's configuration is read, first from the shipped file and then from small
 * JSON texts that each contain one fault. Every fault must log a line naming the file and the
 * field, while the rest of the config keeps its values or defaults, so loading gives a usable
 * GameConfig even for broken JSON, a directory or an absent file. The faulty texts run through one
 * parameterized test, with a predicate per case for what the config must hold afterwards.
 */
#include "TempFolder.hpp"
#include "engine/services/GameConfig.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>

using engine::GameConfig;

namespace {

TEST(GameConfig, TheShippedConfigReadsWholeWithEachPacksCoins) {
    engine::Log log;
    GameConfig config =
        GameConfig::Load(std::filesystem::path(FERNHOP_SOURCE_DIR) / "assets" / "config.json", log);
    // The streamed message is evaluated only when the check fails, so front() is reached only if
    // there is a line to show.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_EQ(config.applicationId, "com.fernhop.game");
    EXPECT_EQ(config.intervalShowInterstitial, 3);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(config.products.size(), 3u);
    EXPECT_EQ(config.products[0].name, "coins_small");
    EXPECT_EQ(config.products[0].priceText, "0.99");
    EXPECT_EQ(config.products[0].coins, 500);
    ASSERT_NE(config.FindProduct("coins_large"), nullptr);
    EXPECT_EQ(config.FindProduct("coins_large")->coins, 5000);
    EXPECT_EQ(config.FindProduct("coins_huge"), nullptr);
    EXPECT_EQ(config.Leaderboard("stars"), "fernhop.stars");
    EXPECT_FALSE(config.updateDocument.empty());
    EXPECT_FALSE(config.connectivityCheck.empty());
}

// One unusable field: the line it must log, and what the config holds for it afterwards.
struct BadField {
    const char* name;
    std::string text;
    const char* logged; // after "config.json: "
    std::function<bool(const GameConfig&)> holds;
};

void PrintTo(const BadField& c, std::ostream* os) {
    *os << c.name;
}

// Holds when the faulty pack was dropped and its valid neighbour survived with its coins.
bool OnlyMediumPack(const GameConfig& c) {
    return c.products.size() == 1 && c.products[0].name == "coins_medium" && c.products[0].coins == 2000;
}

const char* const Medium = R"({"name": "coins_medium", "price": "2.99", "coins": 2000})";

// Puts the pack under test at index 0, ahead of a valid one, so messages name products[0].
// Packs("7") gives a list of the number 7 followed by the medium pack.
std::string Packs(const std::string& first) {
    return std::string(R"({"products": [)") + first + ", " + Medium + "]}";
}

class GameConfigBadField : public testing::TestWithParam<BadField> {};

TEST_P(GameConfigBadField, IsLoggedByFileAndFieldAndLeavesItsDefault) {
    const BadField& c = GetParam();
    engine::Log log;
    GameConfig config = GameConfig::Parse(c.text, "assets/config.json", log);
    // Here the check can fail with an empty log, so the message tests for that before calling
    // front().
    EXPECT_TRUE(log.Contains(std::string("assets/config.json: ") + c.logged))
        << (log.Lines().empty() ? "nothing logged" : log.Lines().front());
    EXPECT_TRUE(c.holds(config));
}

// The large numbers probe the edges of integer types: 18446744073709551615 is 2^64 - 1, which
// would turn into -1 as a signed 64-bit value, and 2147483648 is one more than the largest signed
// 32-bit value. A pack without a usable name or coin count is dropped, and of two packs with the
// same name one remains.
const BadField BadFields[] = {
    {"NumberPriceKeepsThePackWithoutAPrice",
     R"({"products": [{"name": "coins_small", "price": 0.99, "coins": 500}]})",
     "products[0].price must be a string",
     [](const GameConfig& c) {
         // A bad price is milder than a bad coin count: the pack stays, with its price text empty.
         return c.products.size() == 1 && c.products[0].priceText.empty() && c.products[0].coins == 500;
     }},
    {"NumberApplicationId", R"({"applicationId": 12})", "applicationId must be a string",
     [](const GameConfig& c) { return c.applicationId == "com.fernhop.game"; }},
    {"TextInterval", R"({"intervalShowInterstitial": "four"})",
     "intervalShowInterstitial must be a whole number",
     [](const GameConfig& c) { return !c.intervalShowInterstitial; }},
    {"ZeroInterval", R"({"intervalShowInterstitial": 0})", "intervalShowInterstitial must be from 1",
     [](const GameConfig& c) { return !c.intervalShowInterstitial; }},
    {"FractionInterval", R"({"intervalShowInterstitial": 2.5})",
     "intervalShowInterstitial must be a whole number",
     [](const GameConfig& c) { return !c.intervalShowInterstitial; }},
    {"IntervalPastSignedRange", R"({"intervalShowInterstitial": 18446744073709551615})",
     "intervalShowInterstitial must be from 1 to 1000000",
     [](const GameConfig& c) { return !c.intervalShowInterstitial; }},
    {"PackWithoutCoins", Packs(R"({"name": "coins_small", "price": "0.99"})"), "products[0].coins is missing",
     OnlyMediumPack},
    {"PackWithTextCoins", Packs(R"({"name": "coins_small", "price": "0.99", "coins": "500"})"),
     "products[0].coins must be a whole number", OnlyMediumPack},
    {"PackWithNoCoins", Packs(R"({"name": "coins_small", "price": "0.99", "coins": 0})"),
     "products[0].coins must be from 1", OnlyMediumPack},
    {"PackPastThirtyTwoBits", Packs(R"({"name": "coins_small", "price": "0.99", "coins": 2147483648})"),
     "products[0].coins must be from 1 to 2147483647", OnlyMediumPack},
    {"PackWithoutName", Packs(R"({"price": "0.99", "coins": 500})"), "products[0].name must name",
     OnlyMediumPack},
    {"PackNamedTwice", (std::string(R"({"products": [)") + Medium + ", " + Medium + "]}"),
     "products[1].name \"coins_medium\" is named twice", OnlyMediumPack},
    {"PackThatIsNotAnObject", Packs("7"), "products[0] must be an object", OnlyMediumPack},
    {"ProductsNotAList", R"({"products": {"name": "coins_small"}})", "products must be a list",
     [](const GameConfig& c) { return c.products.empty(); }},
    {"LeaderboardNotText", R"({"leaderboards": {"level": 5, "stars": "s"}})",
     "leaderboards.level must be a string",
     [](const GameConfig& c) {
         // Fallback works per entry: "level" returns to its default while "stars", from the same
         // object, keeps the value given.
         return c.Leaderboard("level") == "fernhop.level" && c.Leaderboard("stars") == "s";
     }},
    {"LeaderboardsNotAnObject", R"({"leaderboards": ["a"]})", "leaderboards must be an object",
     [](const GameConfig& c) { return c.Leaderboard("stars") == "fernhop.stars"; }},
    {"NullStorePage", R"({"storePage": null, "updateDocument": "u"})", "storePage must be a string",
     [](const GameConfig& c) { return !c.storePage.empty() && c.updateDocument == "u"; }},
    {"NotJson", R"({"applicationId": "x",)", "not valid JSON",
     [](const GameConfig& c) { return c.applicationId == "com.fernhop.game"; }},
    {"NestedPastTheLimit",
     std::string(R"({"products": )") + std::string(100, '[') + std::string(100, ']') + "}",
     "lists and objects nest deeper", [](const GameConfig& c) { return c.products.empty(); }},
    {"TopLevelList", R"([{"applicationId": "x"}])", "the top level must be an object",
     [](const GameConfig& c) { return c.applicationId == "com.fernhop.game"; }},
};

INSTANTIATE_TEST_SUITE_P(Fields, GameConfigBadField, testing::ValuesIn(BadFields),
                         [](const testing::TestParamInfo<BadField>& param) {
                             // The name becomes part of the test's name, so each case needs its
                             // own, made of letters and digits.
                             return std::string(param.param.name);
                         });

TEST(GameConfig, AMissingFileOrADirectoryGivesTheDefaults) {
    TempFolder folder("config");
    const auto& dir = folder.Path();
    // Creates a directory with the config's name, so the path exists but can't be read as a file.
    std::filesystem::create_directories(dir / "config.json");
    // Both loads write to this log, so each check looks for wording that belongs to its own case.
    engine::Log log;
    GameConfig fromDirectory = GameConfig::Load(dir / "config.json", log);
    EXPECT_TRUE(log.Contains("config.json is a directory"));
    GameConfig fromNothing = GameConfig::Load(dir / "absent.json", log);
    EXPECT_TRUE(log.Contains("no config at"));
    for (const GameConfig* c : {&fromDirectory, &fromNothing}) {
        EXPECT_EQ(c->applicationId, "com.fernhop.game");
        EXPECT_TRUE(c->products.empty());
        EXPECT_TRUE(c->updateDocument.empty());
    }
}

} // namespace
