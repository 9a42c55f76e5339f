#include "../HeadlessGame.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/services/LocalPurchaseService.hpp"
#include "engine/services/ScriptedPurchaseService.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiText.hpp"
#include "game/menus/InAppItem.hpp"
#include "game/menus/PurchaseCredit.hpp"
#include "game/menus/Purchaser.hpp"
#include "game/menus/ShopManager.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace {

// The shipped map with its shop, the game's purchase credit installed as the launcher installs it.
class ShopFixture : public ::testing::Test {
protected:
    void Open(int coins, const std::string& services = {}, bool local = false) {
        game = std::make_unique<HeadlessGame>("shop", 5, services);
        if (local) {
            // The on-screen store a player at the computer confirms by hand.
            engine::EngineOptions o = game->engine->Options();
            game->engine.reset();
            o.localServices = true;
            game->engine = std::make_unique<engine::Engine>(o);
            game->engine->Context().log.SetEchoLevel(engine::Log::Level::Error);
        }
        game::PurchaseCredit::Install(game->engine->Context());
        Store().SetInt(game::GameFacts::CoinKey, coins);
        ASSERT_TRUE(game->engine->LoadScene("LevelManager").empty());
        game->Frames(3);
        Press("Shop Button");
    }
    engine::ProgressStore& Store() { return game->engine->Store(); }
    engine::Scene& Scene() { return *game->engine->ActiveScene(); }
    void Press(const std::string& name) {
        game->engine->GetInput().PressButton(name);
        game->Frames(2);
    }
    std::string Text(const std::string& object) {
        return Scene().Find(object, true)->GetComponent<engine::UiText>()->text;
    }

    std::unique_ptr<HeadlessGame> game;
};

TEST_F(ShopFixture, ABoughtPackCreditsTheCataloguesCoinsAtOnce) {
    Open(0);
    EXPECT_TRUE(Scene().Find("Shop Menu") != nullptr);
    EXPECT_EQ(Text("Shop Coin Text"), "0");
    Press("Buy 1");
    game->Frames(1);
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 500);
    EXPECT_EQ(Text("Shop Coin Text"), "500");
    Press("Buy 3");
    game->Frames(1);
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 5500);
    ASSERT_NE(game->engine->GetServices().ScriptedPurchases(), nullptr);
    EXPECT_EQ(game->engine->GetServices().ScriptedPurchases()->Requests(),
              (std::vector<std::string>{"coins_small", "coins_large"}));
}

TEST_F(ShopFixture, PacksShowThePricesAndCoinsOfTheCatalogue) {
    Open(0);
    EXPECT_EQ(Scene().Find("Pack 2", true)->GetComponent<game::InAppItem>()->Price(), "2.99");
    EXPECT_EQ(Text("Price"), "0.99");
    EXPECT_EQ(game::Purchaser::instance->GetPrice("coins_large"), "4.99");
    EXPECT_EQ(game::Purchaser::instance->GetPrice("nothing"), "");
}

TEST_F(ShopFixture, APurchaseThatCompletesAfterTheShopClosedIsPaidAndShownOnTheMap) {
    Open(20);
    game->engine->GetInput().PressButton("Buy 2");
    game->engine->GetInput().PressButton("Shop Close Button");
    game->Frames(3);
    EXPECT_FALSE(Scene().Find("Shop Menu", true)->ActiveSelf());
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 2020);
    EXPECT_EQ(Text("Coin Text"), "2020");
}

TEST_F(ShopFixture, APurchaseThatCompletesAfterTheSceneWentIsPaidOnce) {
    Open(0);
    game->engine->GetServices().Purchases().Purchase("coins_small");
    ASSERT_TRUE(game->engine->LoadScene("Home").empty());
    EXPECT_EQ(game::ShopManager::instance, nullptr) << "nothing may call into the removed shop";
    EXPECT_EQ(game::Purchaser::instance, nullptr);
    game->Frames(3);
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 500);
}

TEST_F(ShopFixture, TwoPacksNamingOneProductCreditItOnce) {
    Open(0);
    engine::GameObject& twin = Scene().CreateObject("Twin Pack", Scene().Find("Shop Menu"));
    twin.AddComponent<game::InAppItem>()->iapName = "coins_small";
    game->Frames(1);
    Press("Buy 1");
    game->Frames(1);
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 500);
}

TEST_F(ShopFixture, CoinsStopAtTheLargestThirtyTwoBitValue) {
    const int most = std::numeric_limits<int>::max();
    Open(most - 100);
    Press("Buy 1");
    game->Frames(1);
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), most);
    EXPECT_EQ(Text("Shop Coin Text"), std::to_string(most));
}

TEST_F(ShopFixture, TheLevelCheckReportsAPackThatDisagreesWithTheCatalogue) {
    Open(0);
    auto* pack = Scene().Find("Pack 2", true)->GetComponent<game::InAppItem>();
    std::vector<std::string> problems;
    engine::PlacementCheck check("LevelManager.scene.json", problems);
    check.Run(Scene());
    EXPECT_TRUE(problems.empty()) << problems.front();

    pack->coin = 1999;
    check.Run(Scene());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("field 'coin'"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("2000"), std::string::npos) << problems[0];

    problems.clear();
    pack->iapName = "coins_huge";
    check.Run(Scene());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("field 'iapName'"), std::string::npos) << problems[0];
}

TEST_F(ShopFixture, AFailedPurchaseOnlyLogs) {
    Open(40, "purchase=fail");
    Press("Buy 2");
    game->Frames(1);
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 40);
    EXPECT_TRUE(game->engine->Context().log.Contains("Purchase Failed coins_medium"));
}

TEST_F(ShopFixture, AProductTheCatalogueDoesNotListCreditsNothing) {
    Open(40);
    game->engine->GetServices().Purchases().onPurchaseCompleted.Emit("coins_unknown");
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 40);
}

TEST_F(ShopFixture, TheLocalStoreCreditsOnlyAConfirmedPurchase) {
    Open(0, {}, true);
    engine::LocalPurchaseService* local = game->engine->GetServices().LocalPurchases();
    ASSERT_NE(local, nullptr);
    Press("Buy 1");
    ASSERT_TRUE(local->PendingPurchase().has_value());
    Press("Purchase Cancel");
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 0);
    Press("Buy 1");
    Press("Purchase Buy");
    game->Frames(1);
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 500);
    EXPECT_EQ(Text("Shop Coin Text"), "500");
}

TEST_F(ShopFixture, ClosingTheShopShowsTheStoredTotalOnTheMap) {
    Open(10);
    Store().SetInt(game::GameFacts::CoinKey, 75);
    Press("Shop Close Button");
    EXPECT_EQ(Text("Coin Text"), "75");
}

} // namespace
