#include "TempFolder.hpp"
#include "engine/services/LocalAdService.hpp"
#include "engine/services/LocalLeaderboardService.hpp"
#include "engine/services/LocalPurchaseService.hpp"
#include "engine/services/LocalShareService.hpp"
#include "engine/services/LocalUrlOpener.hpp"
#include "engine/services/Services.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

// One frame at 60 Hz. Passed to Update, it is mostly just the tick that delivers queued events;
// only the countdown test depends on its length.
constexpr double Frame = 1.0 / 60.0;

using Kind = LocalAdService::OverlayKind;

// Members are built in declaration order, so log exists before ads is constructed with it.
// GoogleTest makes a new fixture object for each test, so events starts empty.
class LocalAdServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each event becomes one string, so a single vector comparison shows which events fired,
        // how often and in what order.
        ads.onRewardCompleted.Subscribe([this] { events.push_back("completed"); });
        ads.onRewardSkipped.Subscribe([this] { events.push_back("skipped"); });
        ads.onRewardFailed.Subscribe([this] { events.push_back("failed"); });
        ads.onInterstitialClosed.Subscribe([this] { events.push_back("interstitial closed"); });
        ads.onInterstitialFailed.Subscribe([this] { events.push_back("interstitial failed"); });
    }

    Log log;
    LocalAdService ads{log};
    std::vector<std::string> events;
};

TEST_F(LocalAdServiceTest, RewardedVideoCountsDownAndCompletesByItself) {
    ads.ShowRewardedVideo();
    EXPECT_EQ(ads.CurrentOverlay().kind, Kind::RewardedVideo);
    EXPECT_DOUBLE_EQ(ads.CurrentOverlay().secondsLeft, LocalAdService::RewardedVideoSeconds());

    ads.Update(1.0);
    EXPECT_DOUBLE_EQ(ads.CurrentOverlay().secondsLeft, LocalAdService::RewardedVideoSeconds() - 1.0);
    // The cast drops any partial frame. With N whole frames left, N - 1 steps stop between one and
    // two frames before the end, and the double step below then goes past it, so floating-point
    // rounding cannot decide the result. If 4 s were left, N would be about 240.
    const int framesLeft = static_cast<int>((LocalAdService::RewardedVideoSeconds() - 1.0) / Frame);
    for (int i = 0; i < framesLeft - 1; ++i) {
        ads.Update(Frame);
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ads.CurrentOverlay().kind, Kind::RewardedVideo);
    ads.Update(2 * Frame);
    EXPECT_EQ(ads.CurrentOverlay().kind, Kind::None);
    EXPECT_EQ(events, std::vector<std::string>{"completed"});
}

TEST_F(LocalAdServiceTest, SkipEndsTheVideoWithoutReward) {
    ads.ShowRewardedVideo();
    ads.Update(2.0);
    // Skip removes the overlay immediately, but its event is only queued; a subscriber is not
    // called from inside Skip.
    ads.Skip();
    EXPECT_EQ(ads.CurrentOverlay().kind, Kind::None);
    EXPECT_TRUE(events.empty()) << "the skip event must wait for the next update";
    // The exact match after a long step also checks that a skipped video does not go on to report
    // completion.
    ads.Update(10.0);
    EXPECT_EQ(events, std::vector<std::string>{"skipped"});
}

TEST_F(LocalAdServiceTest, InterstitialStaysUntilClosedAndBlocksOtherAdverts) {
    ads.ShowBanner();
    ads.ShowInterstitial();
    // An interstitial has no countdown: a whole minute passes and it is still the current overlay.
    // The banner is tracked separately and stays visible beneath it.
    ads.Update(60.0);
    EXPECT_EQ(ads.CurrentOverlay().kind, Kind::Interstitial);
    EXPECT_TRUE(ads.IsBannerVisible());

    // With the interstitial open, the rewarded request is refused and queues "failed". Skip acts
    // on rewarded videos only, so here it neither closes the interstitial nor adds an event; Close
    // is what ends it.
    ads.ShowRewardedVideo();
    ads.Skip();
    ads.Update(Frame);
    EXPECT_EQ(events, std::vector<std::string>{"failed"});
    EXPECT_EQ(ads.CurrentOverlay().kind, Kind::Interstitial);

    ads.Close();
    ads.Update(Frame);
    EXPECT_EQ(events, (std::vector<std::string>{"failed", "interstitial closed"}));
    EXPECT_EQ(ads.CurrentOverlay().kind, Kind::None);
}

TEST(LocalPurchaseServiceTest, WaitsForConfirmationOrCancel) {
    Log log;
    LocalPurchaseService shop({{"coins_500", "$0.99"}}, log);
    std::vector<std::string> events;
    shop.onPurchaseCompleted.Subscribe(
        [&](const std::string& name) { events.push_back("completed " + name); });
    shop.onPurchaseFailed.Subscribe([&](const std::string& name, const std::string& reason) {
        events.push_back("failed " + name + ": " + reason);
    });

    shop.Purchase("coins_500");
    // ASSERT rather than EXPECT, because the next line dereferences the pending purchase.
    ASSERT_TRUE(shop.PendingPurchase());
    EXPECT_EQ(shop.PendingPurchase()->priceText, "$0.99");
    // Only one purchase can wait at a time. The second request fails even for the same product,
    // and the first stays pending so that Confirm below can still complete it.
    shop.Purchase("coins_500");
    shop.Update(Frame);
    EXPECT_EQ(events,
              std::vector<std::string>{"failed coins_500: another purchase is waiting for confirmation"});

    // Confirm empties the pending slot at once, before its event is delivered, so the next
    // Purchase is accepted without an Update in between.
    shop.Confirm();
    EXPECT_FALSE(shop.PendingPurchase());
    shop.Purchase("coins_500");
    shop.Cancel();
    shop.Purchase("gems");
    // Three outcomes are queued by now (completed, cancelled, unknown product), yet the vector
    // still holds only the earlier failure. One Update then delivers all three in the order they
    // were caused.
    EXPECT_EQ(events.size(), 1u);
    shop.Update(Frame);
    EXPECT_EQ(events,
              (std::vector<std::string>{"failed coins_500: another purchase is waiting for confirmation",
                                        "completed coins_500", "failed coins_500: cancelled",
                                        "failed gems: unknown product"}));
}

// Shared by several suites through aliases, and GoogleTest names each suite after its alias. The
// order of the members matters: folder is initialised from temp, so temp must be declared first.
class InTempFolder : public ::testing::Test {
protected:
    Log log;
    TempFolder temp{"services"};
    std::filesystem::path folder = temp.Path();
};

using LocalLeaderboardTest = InTempFolder;

TEST_F(LocalLeaderboardTest, KeepsTheBestScorePerBoardAcrossReopen) {
    {
        // The inner scope destroys this service before the second Open, so the checks after it
        // read what was stored rather than what was in memory.
        auto boards = LocalLeaderboardService::Open(folder, log);
        ASSERT_TRUE(boards->IsPersistent());
        std::vector<bool> results;
        boards->ReportScore("stars", 12, [&](bool ok) { results.push_back(ok); });
        // The lower score must not replace the better one: 12 then 7 keeps 12, while -2 then 5 on
        // the other board keeps 5. Negative scores are therefore ordinary values, not a mark for
        // "no score".
        boards->ReportScore("stars", 7);
        boards->ReportScore("level", -2);
        boards->ReportScore("level", 5);
        // A board name is plain data, even when it contains quotes and SQL. If it were pasted into
        // a statement the table could be lost; instead it must come back unchanged in the sorted
        // list from Boards.
        boards->ReportScore("level'); DROP TABLE best_scores; --", 1);
        EXPECT_TRUE(results.empty());
        boards->Update(Frame);
        EXPECT_EQ(results, std::vector<bool>{true});
    }
    auto boards = LocalLeaderboardService::Open(folder, log);
    EXPECT_EQ(boards->Path(), folder / "leaderboard.db");
    EXPECT_EQ(boards->Boards(),
              (std::vector<std::string>{"level", "level'); DROP TABLE best_scores; --", "stars"}));
    const auto stars = boards->Scores("stars");
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0].value, 12);
    EXPECT_FALSE(stars[0].player.empty());
    ASSERT_EQ(boards->Scores("level").size(), 1u);
    EXPECT_EQ(boards->Scores("level")[0].value, 5);
    EXPECT_TRUE(boards->Scores("unknown").empty());

    // No Update is needed before reading: the score is stored during ReportScore, and only the
    // callback waits.
    boards->ReportScore("stars", 40);
    EXPECT_EQ(boards->Scores("stars")[0].value, 40);
}

TEST_F(LocalLeaderboardTest, DamagedFileFallsBackToMemory) {
    // The temporary stream closes at the end of this statement, so the text is on disk before Open
    // reads it.
    std::ofstream(folder / "leaderboard.db") << "this is not a database, just some text that is long enough";
    auto boards = LocalLeaderboardService::Open(folder, log);
    EXPECT_FALSE(boards->IsPersistent());
    // The fallback must leave a trace in the log that names the file, since scores kept in memory
    // end with the service.
    EXPECT_TRUE(log.Contains("leaderboard.db"));
    boards->ReportScore("stars", 3);
    ASSERT_EQ(boards->Scores("stars").size(), 1u);
    EXPECT_EQ(boards->Scores("stars")[0].value, 3);
}

TEST_F(LocalLeaderboardTest, ScreenOpensAndCloses) {
    auto boards = LocalLeaderboardService::Open(folder, log);
    bool signedIn = false;
    boards->Authenticate([&](bool ok) { signedIn = ok; });
    // The sign-in answer is read after an update, whereas opening and closing the screen shows at
    // once.
    boards->Update(Frame);
    EXPECT_TRUE(signedIn);
    boards->ShowLeaderboards();
    EXPECT_TRUE(boards->IsScreenOpen());
    boards->CloseLeaderboards();
    EXPECT_FALSE(boards->IsScreenOpen());
}

using LocalShareServiceTest = InTempFolder;

TEST_F(LocalShareServiceTest, CopiesTheScreenshotAndSaysWhere) {
    const auto screenshot = folder / "screenshot.png";
    std::ofstream(screenshot) << "first";
    LocalShareService sharing(folder, log);
    sharing.ShareScreenshot(screenshot, "Beat level 3!");
    const auto saved = folder / "shared" / "screenshot.png";
    EXPECT_EQ(sharing.LastSavedPath(), saved);
    EXPECT_NE(sharing.LastNotice().find(saved.string()), std::string::npos);
    EXPECT_NE(sharing.LastNotice().find("Beat level 3!"), std::string::npos);
    EXPECT_TRUE(log.Contains(saved.string()));

    // Reopening the stream truncates the file, so the second share has new content under the same
    // name. The copy must be replaced, not kept or renamed, and the notice count still goes up for
    // each share.
    std::ofstream(screenshot) << "second";
    sharing.ShareScreenshot(screenshot, "");
    std::ifstream copy(saved);
    std::string content;
    copy >> content;
    EXPECT_EQ(content, "second");
    EXPECT_EQ(sharing.NoticeCount(), 2);
}

TEST_F(LocalShareServiceTest, MissingScreenshotIsReportedNotThrown) {
    LocalShareService sharing(folder, log);
    sharing.ShareScreenshot(folder / "none.png", "hi");
    // A failed copy leaves no saved path, but the notice still tells the player that it failed.
    EXPECT_TRUE(sharing.LastSavedPath().empty());
    EXPECT_NE(sharing.LastNotice().find("failed"), std::string::npos);
}

using LocalServicesTest = InTempFolder;

TEST_F(LocalServicesTest, UpdateDrivesEveryLocalService) {
    ServicesConfig config{folder, "1.0.3", "com.example.fernhop", {{"coins_500", "$0.99"}}};
    auto services = Services::CreateLocal(config, log);
    // The Local accessors return null when the services are of the other kind, so they are checked
    // before use; ScriptedAds is null here for the same reason.
    ASSERT_NE(services->LocalAds(), nullptr);
    ASSERT_NE(services->LocalPurchases(), nullptr);
    EXPECT_FALSE(services->IsHeadless());
    EXPECT_EQ(services->ScriptedAds(), nullptr);

    std::vector<std::string> events;
    services->Ads().onRewardCompleted.Subscribe([&] { events.push_back("reward"); });
    services->Purchases().onPurchaseCompleted.Subscribe(
        [&](const std::string& name) { events.push_back(name); });
    services->Leaderboards().ReportScore("stars", 9,
                                         [&](bool ok) { events.push_back(ok ? "reported" : "lost"); });
    services->Ads().ShowRewardedVideo();
    services->Purchases().Purchase("coins_500");
    services->LocalPurchases()->Confirm();
    // A single step as long as the video completes the advert and also delivers the other two
    // queues.
    services->Update(LocalAdService::RewardedVideoSeconds());

    // Delivery goes service by service, adverts then purchases then leaderboards, so "reported"
    // comes last although the score was sent first.
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "coins_500", "reported"}));
    EXPECT_TRUE(std::filesystem::exists(folder / "leaderboard.db"));
    EXPECT_EQ(services->LocalLeaderboards()->Scores("stars").at(0).value, 9);
    EXPECT_EQ(services->Device().DataFolder(), folder);
}

TEST(UrlOpenerTest, OnlyHttpAndHttpsAddressesAreAllowed) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://play.example.com/store/apps/details?id=com.example.fernhop", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"http://user@example.com:8080/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"market://details?id=x", false},
        {"-https://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"http://:80/", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlOpener::IsAllowedUrl(c.url), c.allowed) << c.url;
    }
    // Length is limited too: this address has 20 + 3000 characters and would otherwise be well
    // formed.
    EXPECT_FALSE(UrlOpener::IsAllowedUrl("https://example.com/" + std::string(3000, 'a')));
}

TEST(LocalUrlOpenerTest, RefusesBadSchemesAndPassesTheAddressAsOneArgument) {
    Log log;
    // "true" stands in for the browser opener: it takes any arguments and exits at once.
    LocalUrlOpener opener(log, "true");
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    // The refusal comes before any process is started, so there is nothing running to wait for.
    EXPECT_EQ(opener.RunningCount(), 0u);
    EXPECT_TRUE(log.Contains("refused"));

    // These characters mean something to a shell but are allowed in an address, so Open must
    // accept them.
    EXPECT_TRUE(opener.Open("https://example.com/?q=$(touch%20x);rm"));
    // The opener runs as a separate process and its end is noticed in Update, so the loop has to
    // keep calling it. It gives up after 200 waits of 5 ms, about one second.
    for (int i = 0; i < 200 && opener.RunningCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        opener.Update(Frame);
    }
    EXPECT_EQ(opener.RunningCount(), 0u);

    // A command that cannot be found makes Open itself return false, even though the address is
    // allowed.
    LocalUrlOpener missing(log, "fernhop-no-such-opener");
    EXPECT_FALSE(missing.Open("https://example.com/"));
}

// With no browser the player is told so (the overlays show the notice), once per failed page.
TEST(LocalUrlOpenerTest, NoBrowserLeavesANoticeNamingThePage) {
    Log log;
    LocalUrlOpener opened(log, "true");
    EXPECT_TRUE(opened.Open("https://example.com/ok"));
    LocalUrlOpener missing(log, "fernhop-no-such-opener");
    missing.Open("https://example.com/a");
    EXPECT_EQ(missing.NoticeCount(), 1);
    EXPECT_NE(missing.LastNotice().find("No web browser"), std::string::npos);
    EXPECT_NE(missing.LastNotice().find("https://example.com/a"), std::string::npos);

    // An opener that starts but finds no browser (xdg-open without one ends with a failure status).
    LocalUrlOpener failing(log, "false");
    EXPECT_TRUE(failing.Open("https://example.com/b"));
    for (int i = 0; i < 200 && failing.RunningCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        failing.Update(Frame);
        opened.Update(Frame);
    }
    EXPECT_EQ(failing.NoticeCount(), 1);
    EXPECT_NE(failing.LastNotice().find("https://example.com/b"), std::string::npos);
    EXPECT_EQ(opened.NoticeCount(), 0);
}

} // namespace
} // namespace engine
