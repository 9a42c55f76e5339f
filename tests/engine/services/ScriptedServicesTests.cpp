/*
 * Checks the headless services, whose outcomes are chosen by a ServiceScript instead of by a
 * player or a network. A test builds the services, replaces their script from text, makes requests
 * and then calls Update, which is when the outcomes arrive. What was requested is read back
 * through the Scripted accessors, and the events through recording callbacks. Table-driven tests
 * build new services for each row, so that neither queued events nor recorded requests carry over.
 */
#include "engine/services/ScriptedAdService.hpp"
#include "engine/services/ScriptedHttpFetcher.hpp"
#include "engine/services/ScriptedLeaderboardService.hpp"
#include "engine/services/ScriptedPurchaseService.hpp"
#include "engine/services/ScriptedShareService.hpp"
#include "engine/services/ScriptedUrlOpener.hpp"
#include "engine/services/Services.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The length does not matter to the scripted services in these tests; any Update delivers what is
// queued.
constexpr double Frame = 1.0 / 60.0;

// Every advert event, by name, in the order it arrived.
void RecordAdEvents(AdService& ads, std::vector<std::string>& events) {
    // The callbacks hold a reference to events, so Update must not run on these services once that
    // vector is gone. The loops below keep to this by replacing the services in each round before
    // updating again.
    ads.onRewardCompleted.Subscribe([&] { events.push_back("completed"); });
    ads.onRewardSkipped.Subscribe([&] { events.push_back("skipped"); });
    ads.onRewardFailed.Subscribe([&] { events.push_back("failed"); });
    ads.onRewardUnfilled.Subscribe([&] { events.push_back("unfilled"); });
    ads.onInterstitialClosed.Subscribe([&] { events.push_back("interstitial closed"); });
    ads.onInterstitialFailed.Subscribe([&] { events.push_back("interstitial failed"); });
}

class HeadlessServicesTest : public ::testing::Test {
protected:
    // GoogleTest calls this before each test, and the table-driven tests call it again for each
    // row to drop the old services together with their subscribers and records.
    void SetUp() override {
        ServicesConfig config;
        // The folder is not expected to exist, so the tests here must not rely on files in it.
        config.dataFolder = "/nonexistent/fernhop";
        config.version = "1.0.3";
        config.applicationId = "com.example.fernhop";
        config.products = {{"coins_500", "$0.99"}, {"coins_2000", "$2.99"}};
        services = Services::CreateHeadless(config, ServiceScript{}, log);
    }

    // Only installs the script; requests made afterwards follow it. The ASSERT leaves this helper
    // alone, so after a parse error the calling test carries on with the default script and
    // reports further failures. An empty text gives the defaults, in which everything succeeds.
    void Run(const std::string& scriptText) {
        std::string error;
        const auto parsed = ServiceScript::Parse(scriptText, error);
        ASSERT_TRUE(parsed) << error;
        services->Script() = *parsed;
    }

    // Declared before services, so it is destroyed after them.
    Log log;
    std::unique_ptr<Services> services;
};

TEST_F(HeadlessServicesTest, RewardedVideoOutcomesArriveOnlyAtUpdate) {
    const struct {
        const char* script;
        const char* event;
        // How many videos count as shown: one that is completed or skipped did play, while a
        // failed or unfilled request never reached the screen.
        int shown;
    } cases[] = {
        {"", "completed", 1},      {"ads=complete", "completed", 1}, {"ads=skip", "skipped", 1},
        {"ads=fail", "failed", 0}, {"ads=unfilled", "unfilled", 0},
    };
    for (const auto& c : cases) {
        SetUp();
        Run(c.script);
        std::vector<std::string> events;
        RecordAdEvents(services->Ads(), events);

        services->Ads().ShowRewardedVideo();
        EXPECT_TRUE(events.empty()) << c.script << ": an event came from inside the show call";
        services->Update(Frame);
        EXPECT_EQ(events, std::vector<std::string>{c.event}) << c.script;
        // The second update checks that delivery empties the queue; an event left in it would
        // arrive twice.
        services->Update(Frame);
        EXPECT_EQ(events.size(), 1u) << c.script << ": delivered twice";
        EXPECT_EQ(services->ScriptedAds()->RewardedVideosShown(), c.shown) << c.script;
    }
}

TEST_F(HeadlessServicesTest, InterstitialOutcomes) {
    const struct {
        const char* script;
        bool ready;
        const char* event;
    } cases[] = {
        {"", true, "interstitial closed"},
        {"interstitial=skip", true, "interstitial closed"},
        {"interstitial=fail", false, "interstitial failed"},
        {"interstitial=unfilled", false, "interstitial failed"},
    };
    for (const auto& c : cases) {
        SetUp();
        Run(c.script);
        std::vector<std::string> events;
        RecordAdEvents(services->Ads(), events);
        services->Ads().RequestInterstitial();
        EXPECT_EQ(services->Ads().IsInterstitialReady(), c.ready) << c.script;
        services->Ads().ShowInterstitial();
        // Showing uses up the loaded advert, so another request is needed before the next one is
        // ready.
        EXPECT_FALSE(services->Ads().IsInterstitialReady());
        EXPECT_TRUE(events.empty());
        services->Update(Frame);
        EXPECT_EQ(events, std::vector<std::string>{c.event}) << c.script;
    }
}

TEST_F(HeadlessServicesTest, BannerAndConsentAreRemembered) {
    AdService& ads = services->Ads();
    EXPECT_FALSE(ads.IsBannerVisible());
    // Banner, initialisation and consent are plain state: they change during the call and need no
    // Update.
    ads.ShowBanner();
    EXPECT_TRUE(ads.IsBannerVisible());
    ads.HideBanner();
    EXPECT_FALSE(ads.IsBannerVisible());
    EXPECT_FALSE(ads.IsInitialised());
    ads.Initialise();
    ads.SetPrivacyConsent(true);
    EXPECT_TRUE(ads.IsInitialised());
    EXPECT_TRUE(ads.HasPrivacyConsent());
}

TEST_F(HeadlessServicesTest, PurchaseOutcomes) {
    const struct {
        const char* script;
        const char* product;
        const char* expected;
    } cases[] = {
        {"", "coins_500", "completed coins_500"},
        {"purchase=fail", "coins_500", "failed coins_500: scripted failure"},
        {"", "coins_9999", "failed coins_9999: unknown product"},
    };
    for (const auto& c : cases) {
        SetUp();
        Run(c.script);
        std::vector<std::string> events;
        PurchaseService& shop = services->Purchases();
        shop.onPurchaseCompleted.Subscribe(
            [&](const std::string& name) { events.push_back("completed " + name); });
        shop.onPurchaseFailed.Subscribe([&](const std::string& name, const std::string& reason) {
            events.push_back("failed " + name + ": " + reason);
        });
        shop.Purchase(c.product);
        EXPECT_TRUE(events.empty());
        services->Update(Frame);
        EXPECT_EQ(events, std::vector<std::string>{c.expected}) << c.script;
    }
    // The services left after the loop are those of the last row, so one request is recorded. It
    // also shows that a request is noted even when the product is unknown.
    EXPECT_EQ(services->ScriptedPurchases()->Requests(), std::vector<std::string>{"coins_9999"});
}

TEST_F(HeadlessServicesTest, CatalogueComesFromConfig) {
    PurchaseService& shop = services->Purchases();
    ASSERT_EQ(shop.Products().size(), 2u);
    EXPECT_EQ(shop.PriceOf("coins_2000"), "$2.99");
    // An unknown product has an empty price text rather than an error, so callers can ask without
    // checking first.
    EXPECT_EQ(shop.PriceOf("coins_9999"), "");
    EXPECT_TRUE(shop.IsInitialised());
}

TEST_F(HeadlessServicesTest, LeaderboardOutcomes) {
    const struct {
        const char* script;
        bool authOk;
        bool reportOk;
    } cases[] = {
        {"", true, true},
        {"auth=fail", false, true},
        {"score=fail", true, false},
    };
    for (const auto& c : cases) {
        SetUp();
        Run(c.script);
        LeaderboardService& boards = services->Leaderboards();
        std::vector<bool> results;
        boards.Authenticate([&](bool ok) { results.push_back(ok); });
        boards.ReportScore("level", -2, [&](bool ok) { results.push_back(ok); });
        EXPECT_TRUE(results.empty());
        services->Update(Frame);
        // Answers arrive in the order of the calls, sign-in first and report second.
        EXPECT_EQ(results, (std::vector<bool>{c.authOk, c.reportOk})) << c.script;
        EXPECT_EQ(boards.IsAuthenticated(), c.authOk) << c.script;
        // The report is recorded with its value unchanged even when the script makes it fail.
        ASSERT_EQ(services->ScriptedLeaderboards()->Reports().size(), 1u);
        EXPECT_EQ(services->ScriptedLeaderboards()->Reports()[0].value, -2);
    }
}

TEST_F(HeadlessServicesTest, HttpAnswersFromCannedResponsesAtPoll) {
    ScriptedHttpFetcher& http = *services->ScriptedHttp();
    http.SetResponse("https://example.com/version.json", {200, "{\"version\":{}}", ""});
    // The last argument is the largest body accepted, in bytes. The canned body has 14, so it fits
    // in 1024 here but not in the 4 allowed further down.
    const auto known = services->Http().Fetch("https://example.com/version.json", 5.0, 1024);
    const auto unknown = services->Http().Fetch("https://example.com/other", 5.0, 1024);
    const auto tooSmall = services->Http().Fetch("https://example.com/version.json", 5.0, 4);
    // The address rules apply to canned fetches as well, so a file address is refused instead of
    // being looked up among the responses.
    const auto local = services->Http().Fetch("file:///etc/passwd", 5.0, 1024);
    EXPECT_FALSE(known->Done());
    services->Update(Frame);
    // Refused, oversized and unknown requests also finish at the update, so a caller has one way
    // to wait for all outcomes.
    ASSERT_TRUE(known->Done() && unknown->Done() && tooSmall->Done() && local->Done());
    EXPECT_TRUE(known->Result().Ok());
    EXPECT_EQ(known->Result().body, "{\"version\":{}}");
    EXPECT_EQ(unknown->Result().error, "no network connection");
    EXPECT_NE(tooSmall->Result().error.find("larger than 4 bytes"), std::string::npos);
    EXPECT_NE(local->Result().error.find("refused"), std::string::npos);
}

TEST_F(HeadlessServicesTest, RecordsSharesUrlsAndVibrations) {
    services->Sharing().ShareScreenshot("/data/screenshot.png", "");
    EXPECT_TRUE(services->Browser().Open("https://store.example.com/details?id=com.example.fernhop"));
    // A refused address returns false and is not recorded, which is why Opened holds a single
    // entry below. All these records are written during the calls, without an Update.
    EXPECT_FALSE(services->Browser().Open("javascript:alert(1)"));
    services->Vibrator().Vibrate();
    services->Vibrator().Vibrate();

    ASSERT_EQ(services->ScriptedSharing()->Shares().size(), 1u);
    EXPECT_EQ(services->ScriptedSharing()->Shares()[0].message, "");
    EXPECT_EQ(services->ScriptedBrowser()->Opened(),
              std::vector<std::string>{"https://store.example.com/details?id=com.example.fernhop"});
    EXPECT_EQ(services->Vibrator().Count(), 2);
    EXPECT_EQ(services->Device().Version(), "1.0.3");
    EXPECT_EQ(services->Device().ApplicationId(), "com.example.fernhop");
    EXPECT_EQ(services->LocalAds(), nullptr);
}

} // namespace
} // namespace engine
