#include "TempFolder.hpp"
#include "UiTestKit.hpp"

#include "engine/services/LocalAdService.hpp"
#include "engine/services/LocalLeaderboardService.hpp"
#include "engine/services/LocalPurchaseService.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace engine::uitest {
namespace {

using Modal = ServiceOverlays::Modal;
using OverlayControl = ServiceOverlays::Control;

class UiOverlays : public UiFixture {
protected:
    // The base class has already built the context, the UI and the scene, so the services can be
    // made here and hung on the context before the first frame.
    UiOverlays() {
        ServicesConfig config;
        config.dataFolder = folder;
        config.products = {{"coins_500", "0.99"}};
        services = Services::CreateLocal(config, context.log);
        context.services = services.get();
        // Replaces the base hook, which only updates the UI. The services get their time first, so
        // ui.Update() in the same frame sees the state they have just reached.
        hooks.afterUpdate = [this] {
            services->Update(context.time.unscaledDeltaTime);
            ui.Update();
        };
        GameObject& canvas = Canvas();
        // As large as the logical canvas, so there is no point on it where a leaked press could
        // miss the button.
        Button(canvas, "Game", {0, 0, 1280, 720});
    }
    // The scene has to go first. Members of this class are destroyed before the base destructor
    // runs, so without the explicit reset the scene would outlive the services its context points
    // to.
    ~UiOverlays() override {
        scene.reset();
        services.reset();
    }

    // Finds a control among those showing now, in the logical coordinates that Tap and Down
    // expect. If it is not showing, the test is marked as failed but goes on with a default point,
    // so later failures in the same test may only be a consequence.
    Vec2 ControlCentre(OverlayControl control) {
        for (const auto& shown : ui.Overlays().Controls()) {
            if (shown.control == control) {
                return shown.rect.Center();
            }
        }
        ADD_FAILURE() << "control not showing: " << ServiceOverlays::ControlName(control);
        return {};
    }
    // Draws into a fresh painter on each call, so the result holds the present screen and nothing
    // left from an earlier draw.
    std::vector<std::string> DrawnTexts() {
        RecordingPainter painter;
        ui.Draw(painter);
        return painter.Texts();
    }
    bool Drew(const std::string& text) {
        auto texts = DrawnTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Declaration order counts: folder is initialised from temp, and services, declared last, is
    // destroyed before both.
    TempFolder temp{"ui"};
    std::filesystem::path folder = temp.Path();
    std::unique_ptr<Services> services;
};

TEST_F(UiOverlays, AnInterstitialTakesThePointerUntilClosed) {
    std::vector<std::string> events;
    services->Ads().onInterstitialClosed.Subscribe([&] { events.push_back("closed"); });
    services->Ads().ShowInterstitial();
    EXPECT_TRUE(ui.OverlayShowing());

    // A true result means the UI claimed the finger, although the point lies outside the overlay's
    // close control.
    EXPECT_TRUE(Down({300, 300}));
    EXPECT_TRUE(Up({300, 300}));
    Frame();
    EXPECT_EQ(clicks["Game"], 0) << "the game below gets no presses";
    EXPECT_EQ(ui.Overlays().Current(), Modal::Interstitial);

    Vec2 close = ControlCentre(OverlayControl::AdvertClose);
    // The same rule as for ordinary buttons: the finger has to go down and come up on the same
    // control.
    Down(close);
    Up({300, 300});
    Frame();
    EXPECT_EQ(ui.Overlays().Current(), Modal::Interstitial) << "lifted elsewhere: no close";

    Tap(close);
    Frame();
    EXPECT_EQ(ui.Overlays().Current(), Modal::None);
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
    // With the advert gone, the very same point reaches the game again, which shows that the
    // overlay alone was holding it back.
    Tap({300, 300});
    EXPECT_EQ(clicks["Game"], 1);
}

TEST_F(UiOverlays, TheRewardedVideoCountsDownAndCanBeSkipped) {
    std::vector<std::string> events;
    services->Ads().onRewardSkipped.Subscribe([&] { events.push_back("skipped"); });
    services->Ads().ShowRewardedVideo();
    EXPECT_TRUE(Drew("Reward in 5"));
    // Passes time to the advert directly, without running frames. Of the 5 seconds, 2.5 are left,
    // and the screen shows 3: the part second is not cut down to 2.
    services->Ads().Update(2.5);
    EXPECT_TRUE(Drew("Reward in 3"));

    Tap(ControlCentre(OverlayControl::AdvertSkip));
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"skipped"});
    EXPECT_EQ(clicks["Game"], 0);
}

TEST_F(UiOverlays, ThePurchaseConfirmationBuysOrCancels) {
    std::vector<std::string> events;
    services->Purchases().onPurchaseCompleted.Subscribe(
        [&](const std::string& p) { events.push_back("bought " + p); });
    services->Purchases().onPurchaseFailed.Subscribe(
        [&](const std::string& p, const std::string&) { events.push_back("failed " + p); });

    services->Purchases().Purchase("coins_500");
    EXPECT_EQ(ui.Overlays().Current(), Modal::Purchase);
    auto texts = DrawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "coins 500"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "for 0.99"), texts.end());
    Tap(ControlCentre(OverlayControl::PurchaseBuy));
    Frame();

    services->Purchases().Purchase("coins_500");
    Tap(ControlCentre(OverlayControl::PurchaseCancel));
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"bought coins_500", "failed coins_500"}));
    EXPECT_EQ(clicks["Game"], 0);
}

TEST_F(UiOverlays, KeysAndPadsAnswerEveryServiceScreen) {
    std::vector<std::string> events;
    services->Purchases().onPurchaseCompleted.Subscribe(
        [&](const std::string&) { events.push_back("bought"); });
    services->Purchases().onPurchaseFailed.Subscribe(
        [&](const std::string&, const std::string&) { events.push_back("cancelled"); });
    services->Ads().onRewardSkipped.Subscribe([&] { events.push_back("skipped"); });
    services->Ads().onInterstitialClosed.Subscribe([&] { events.push_back("closed"); });
    auto key = [&](Control c) {
        input.SetControl(c, true);
        Frame();
        input.SetControl(c, false);
        Frame();
    };

    services->Purchases().Purchase("coins_500");
    key(Control::KeyLeft);
    key(Control::KeyEnter);
    services->Purchases().Purchase("coins_500");
    key(Control::PadBack);
    services->Ads().ShowRewardedVideo();
    key(Control::PadJump); // pressing on does not throw the reward away
    EXPECT_EQ(ui.Overlays().Current(), Modal::RewardedVideo);
    key(Control::KeyEscape);
    services->Ads().ShowInterstitial();
    key(Control::PadStart);
    EXPECT_EQ(events, (std::vector<std::string>{"bought", "cancelled", "skipped", "closed"}));
    EXPECT_FALSE(ui.OverlayShowing());
    EXPECT_EQ(clicks["Game"], 0) << "the keys went to the service's screen, not the game below";
}

// Enter twice on a pack must not buy it: the confirmation opens on Cancel, shows where the focus
// is, and only a move to Buy makes Enter buy.
TEST_F(UiOverlays, EnterAloneNeverBuysAndTheFocusShows) {
    std::vector<std::string> events;
    services->Purchases().onPurchaseCompleted.Subscribe(
        [&](const std::string&) { events.push_back("bought"); });
    services->Purchases().onPurchaseFailed.Subscribe(
        [&](const std::string&, const std::string&) { events.push_back("cancelled"); });
    auto key = [&](Control c) {
        input.SetControl(c, true);
        Frame();
        input.SetControl(c, false);
        Frame();
    };
    services->Purchases().Purchase("coins_500");
    EXPECT_EQ(ui.Overlays().Focused(), OverlayControl::PurchaseCancel) << "before the first frame too";
    Frame();
    EXPECT_EQ(ui.Overlays().Focused(), OverlayControl::PurchaseCancel);
    RecordingPainter painter;
    ui.Draw(painter);
    const Vec2 cancel = ControlCentre(OverlayControl::PurchaseCancel);
    const Vec2 buy = ControlCentre(OverlayControl::PurchaseBuy);
    int frameAtCancel = 0;
    int frameAtBuy = 0;
    for (const auto& c : painter.calls) {
        // The focus frame's yellow bars sit just outside the focused control.
        if (c.kind == "rect" && c.color.r == 1 && c.color.g > 0.8f && c.color.b < 0.3f) {
            const Vec2 mid = c.rect.Center();
            frameAtCancel += std::fabs(mid.x - cancel.x) < 140 && std::fabs(mid.y - cancel.y) < 60;
            frameAtBuy += std::fabs(mid.x - buy.x) < 140 && std::fabs(mid.y - buy.y) < 60;
        }
    }
    EXPECT_EQ(frameAtCancel, 4);
    EXPECT_EQ(frameAtBuy, 0);
    key(Control::KeyEnter);
    key(Control::KeyEnter);
    EXPECT_EQ(events, (std::vector<std::string>{"cancelled"}));

    services->Purchases().Purchase("coins_500");
    Frame();
    key(Control::KeyRight); // wraps round to Buy
    EXPECT_EQ(ui.Overlays().Focused(), OverlayControl::PurchaseBuy);
    key(Control::KeyDown);
    EXPECT_EQ(ui.Overlays().Focused(), OverlayControl::PurchaseCancel);
    key(Control::KeyUp);
    key(Control::KeyEnter);
    EXPECT_EQ(events, (std::vector<std::string>{"cancelled", "bought"}));

    services->Purchases().Purchase("coins_500");
    Frame();
    EXPECT_EQ(ui.Overlays().Focused(), OverlayControl::PurchaseCancel) << "each confirmation starts afresh";
}

TEST_F(UiOverlays, TheLeaderboardScreenShowsEachBoardsScoresAndCloses) {
    // Two boards with one score each, so both scores must be ranked first on their own board.
    services->Leaderboards().ReportScore("fernhop.stars", 42);
    services->Leaderboards().ReportScore("fernhop.level", 7);
    services->Leaderboards().ShowLeaderboards();
    Frame();
    ASSERT_EQ(ui.Overlays().Current(), Modal::Leaderboard);
    auto texts = DrawnTexts();
    for (const char* expected : {"fernhop.stars", "fernhop.level"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }
    // Looks for a line that begins with "1. " and ends with the score, whatever stands between
    // them. The space before the number matters: without it a score of 142 would also pass for 42.
    auto row = [&](std::int64_t value) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.rfind("1. ", 0) == 0 && t.ends_with(" " + std::to_string(value));
        });
    };
    EXPECT_TRUE(row(42));
    EXPECT_TRUE(row(7));

    Tap(ControlCentre(OverlayControl::LeaderboardClose));
    EXPECT_EQ(ui.Overlays().Current(), Modal::None);
}

TEST_F(UiOverlays, ScriptedPressesReachTheOverlayAndNothingBelowIt) {
    services->Ads().ShowInterstitial();
    // Both presses are queued for one frame. The game's comes first, while the advert is still up,
    // so it is refused and logged; the overlay's control is then found by its name.
    input.PressButton("Game");
    input.PressButton("Advert Close");
    Frame();
    EXPECT_EQ(clicks["Game"], 0);
    EXPECT_TRUE(context.log.Contains("press 'Game' ignored: an overlay covers the screen"));
    EXPECT_EQ(ui.Overlays().Current(), Modal::None);
}

TEST_F(UiOverlays, AnOverlayLetsGoOfWhatWasHeldBelowIt) {
    // Two different holds are set up: finger 7 at (50, 650) lies inside the touch area, which
    // spans 0 to 100 across and 600 to 700 down, and finger 8 holds the game's button.
    touch.Add("left", Control::TouchLeft, {0, 600, 100, 100});
    touch.FingerDown(7, 50, 650);
    Down({600, 300}, 8); // on the game's button
    Frame();
    ASSERT_TRUE(input.Held(Control::TouchLeft));
    int released = 0;
    scene->Find("Game")->GetComponent<UiButton>()->AddReleaseListener([&] { ++released; });

    services->Ads().ShowRewardedVideo();
    // Two frames, because a release made in ui.Update() comes after that frame's
    // input.BeginFrame() and is taken in by the next one.
    Frame();
    Frame();
    EXPECT_FALSE(input.Held(Control::TouchLeft));
    EXPECT_EQ(released, 1);
    // Finger 8 lifts on the button it went down on, which would normally be a click, but the
    // overlay has already ended that press.
    Up({600, 300}, 8);
    Frame();
    EXPECT_EQ(clicks["Game"], 0);
}

TEST_F(UiOverlays, TheBannerAndTheShareNoticeShowWithoutTakingThePointer) {
    services->Ads().ShowBanner();
    std::filesystem::path shot = folder / "screenshot.png";
    // The file holds just the text "png"; the test looks at the notice and not at the picture.
    std::ofstream(shot) << "png";
    services->Sharing().ShareScreenshot(shot, "Fernhop!");
    Frame();
    EXPECT_TRUE(Drew("Advert - Fernhop"));
    auto texts = DrawnTexts();
    // Recognises the notice by a piece of the path it mentions, so the rest of its wording can
    // change freely.
    bool notice = std::any_of(texts.begin(), texts.end(),
                              [](const std::string& t) { return t.find("fernhop-ui") != std::string::npos; });
    EXPECT_TRUE(notice) << "the notice says where the screenshot went";
    EXPECT_FALSE(ui.OverlayShowing());
    Tap({640, 360});
    EXPECT_EQ(clicks["Game"], 1);

    // 300 frames of 1/60 second give the services 5 seconds, by which time the notice must have
    // gone.
    for (int i = 0; i < 5 * 60; ++i) {
        Frame();
    }
    EXPECT_TRUE(ui.Overlays().ShareNotice().empty()) << "the notice goes after a few seconds";
}

// A second copy of the game on the same data folder saves nothing: it says so on screen for as
// long as it runs, while the first copy shows no such strip.
TEST_F(UiOverlays, ASecondCopyOnTheSameDataFolderSaysItSavesNothing) {
    TempFolder data("ui-second-copy");
    auto first = ProgressStore::Open(data.Path(), context.log);
    auto second = ProgressStore::Open(data.Path(), context.log);
    ASSERT_EQ(second->WhyNotSaving(), ProgressStore::NotSaving::AnotherCopy);
    auto banner = [&](ProgressStore& store) {
        context.store = &store;
        for (const std::string& text : DrawnTexts()) {
            if (text.find("nothing is saved") != std::string::npos) {
                return text;
            }
        }
        return std::string();
    };
    EXPECT_EQ(banner(*first), "");
    EXPECT_NE(banner(*second).find("Another copy"), std::string::npos);
    Frame();
    EXPECT_NE(banner(*second), "") << "still there on later frames";
    context.store = nullptr;
}

TEST(UiOverlaysHeadless, ScriptedServicesShowNothingAndDrawingIsSafe) {
    EngineContext context;
    context.log.SetEchoLevel(Log::Level::Error);
    TempFolder folder("ui-headless");
    ServicesConfig config;
    config.dataFolder = folder.Path();
    auto services = Services::CreateHeadless(config, ServiceScript{}, context.log);
    context.services = services.get();
    // Built without touch buttons and without a scene, so an empty list of calls proves that
    // neither the UI nor the overlays drew anything.
    UiSystem ui(context);
    services->Ads().ShowBanner();
    services->Ads().ShowRewardedVideo();
    // No products are configured here, so this id is unknown to the config; even so, no
    // confirmation may appear.
    services->Purchases().Purchase("anything");
    ui.Update();
    RecordingPainter painter;
    ui.Draw(painter);
    EXPECT_TRUE(painter.calls.empty());
    EXPECT_FALSE(ui.OverlayShowing());
}

} // namespace
} // namespace engine::uitest
