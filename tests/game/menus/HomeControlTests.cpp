#include "../HeadlessGame.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/services/ScriptedShareService.hpp"
#include "engine/services/ScriptedUrlOpener.hpp"
#include "engine/services/Services.hpp"
#include "game/level/AudioController.hpp"
#include "game/menus/HomeControl.hpp"
#include "game/menus/StorePage.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using game::HomeControl;

class HomeFixture : public ::testing::Test {
protected:
    void Open(bool drawing = false) {
        game = std::make_unique<HeadlessGame>("home", 9, std::string{}, drawing);
        ASSERT_TRUE(game->engine->LoadScene("Home").empty());
        home = game->engine->ActiveScene()->FindObjectOfType<HomeControl>();
        ASSERT_NE(home, nullptr);
    }
    engine::Services& Services() { return game->engine->GetServices(); }
    const std::vector<engine::ScriptedShareService::Share>& Shares() {
        return Services().ScriptedSharing()->Shares();
    }
    // The press is taken up by the frames that follow, so its effects can be checked on return.
    void Press(const std::string& name) {
        game->engine->GetInput().PressButton(name);
        game->Frames(2);
    }

    std::unique_ptr<HeadlessGame> game;
    HomeControl* home = nullptr;
};

TEST_F(HomeFixture, TheBannerAndMenuMusicComeOnceTheFirstFrameIsDrawn) {
    Open();
    EXPECT_FALSE(Services().Ads().IsBannerVisible());
    game->Frames(1);
    EXPECT_TRUE(Services().Ads().IsBannerVisible());
    game::AudioController* audio = game::AudioController::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->music->IsPlaying());
    EXPECT_EQ(audio->music->Clip().name, audio->listAudioClip.at(13));
}

TEST_F(HomeFixture, PlayGoesToTheMapThroughTheLoadingScreen) {
    Open();
    game->Frames(1);
    Press("Play Button");
    // Press has run only two frames, far less than the wait; the 1.5 seconds below go past it.
    EXPECT_EQ(game->engine->ActiveScene()->Name(), "Home") << "the loading screen waits a second first";
    game->Seconds(1.5);
    EXPECT_EQ(game->engine->ActiveScene()->Name(), "LevelManager");
}

// On a computer the home screen is the way out: Escape asks, Escape again stays, Quit ends the run.
TEST_F(HomeFixture, EscapeAsksToQuitAndQuitEndsTheRun) {
    Open();
    game->Frames(2);
    auto key = [&](engine::Control c) {
        game->engine->GetInput().SetControl(c, true);
        game->Frames(1);
        game->engine->GetInput().SetControl(c, false);
        game->Frames(1);
    };
    engine::GameObject* question = game->engine->ActiveScene()->Find("Quit Panel", true);
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(question->ActiveInHierarchy());
    key(engine::Control::KeyEscape);
    EXPECT_TRUE(question->ActiveInHierarchy());
    key(engine::Control::KeyEnter); // the question opens on "stay"
    EXPECT_FALSE(question->ActiveInHierarchy());
    EXPECT_FALSE(game->engine->QuitRequested());
    key(engine::Control::KeyEscape);
    key(engine::Control::KeyEscape);
    EXPECT_FALSE(question->ActiveInHierarchy()) << "Escape in the question stays";
    Press("Quit Button");
    Press("Quit Yes Button");
    EXPECT_TRUE(game->engine->QuitRequested());
    EXPECT_EQ(game->engine->ActiveScene()->Name(), "Home");
}

TEST_F(HomeFixture, RateOpensTheStorePageWithTheEncodedIdentifier) {
    Open();
    Press("Rate Button");
    EXPECT_EQ(Services().ScriptedBrowser()->Opened(),
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.fernhop.game"}));
    // The base address already has a query, so the identifier is joined with "&". Inside it the
    // space becomes %20, "&" becomes %26 and "/" becomes %2F, which keeps it a single value.
    EXPECT_EQ(game::StorePageUrl("https://store.test/app?hl=en", "a b&c/d"),
              "https://store.test/app?hl=en&id=a%20b%26c%2Fd");
}

TEST_F(HomeFixture, ShareHandsTheCapturedScreenshotAndTheMessageOverTwice) {
    Open(true);
    // An empty message must not stop the share.
    home->Message.clear();
    game->Frames(2);
    Press("Share Button");
    std::filesystem::path shot = game->dataDir / "screenshot.png";
    ASSERT_EQ(Shares().size(), 1u);
    EXPECT_EQ(Shares()[0].screenshot, shot);
    EXPECT_EQ(Shares()[0].message, "");
    ASSERT_TRUE(std::filesystem::exists(shot));
    // Existence alone would accept an empty file, so the size is checked as well.
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    auto first = std::filesystem::last_write_time(shot);
    home->Message = "Come hop";
    Press("Share Button");
    ASSERT_EQ(Shares().size(), 2u);
    EXPECT_EQ(Shares()[1].screenshot, shot) << "the same file, overwritten";
    EXPECT_EQ(Shares()[1].message, "Come hop");
    // Not strictly later, because two writes close together can carry the same file time.
    EXPECT_GE(std::filesystem::last_write_time(shot), first);
}

TEST_F(HomeFixture, NothingIsSharedWithoutASuccessfulCapture) {
    Open(false); // nothing is drawn, so the capture fails
    std::filesystem::path stale = game->dataDir / "screenshot.png";
    // Puts a file where the screenshot would be. Its content does not matter: sharing has to
    // depend on the capture succeeding, not on a file being there.
    std::filesystem::copy_file(engine::EngineOptions::SourceAssets() / "config.json", stale);
    Press("Share Button");
    EXPECT_TRUE(Shares().empty()) << "an old picture must not go out";
}

TEST_F(HomeFixture, AScreenshotNameThatIsNoPlainFileNameIsRefused) {
    Open(true);
    // With drawing on and frames already run a capture would work, so only the name can be the
    // cause of the refusal.
    game->Frames(2);
    // Covers a parent path, an absolute path, a subfolder, the two dot names, an empty name, a
    // backslash and a colon.
    for (const char* bad :
         {"../escape.png", "/tmp/abs.png", "sub/dir.png", "..", ".", "", "a\\b.png", "c:x.png"}) {
        home->ScreenshotName = bad;
        Press("Share Button");
        EXPECT_TRUE(Shares().empty()) << "'" << bad << "'";
        EXPECT_FALSE(HomeControl::IsPlainFileName(bad));
    }
    // The first name would have landed here, one level above the data folder.
    EXPECT_FALSE(std::filesystem::exists(game->dataDir.parent_path() / "escape.png"));
    EXPECT_TRUE(HomeControl::IsPlainFileName("screenshot.png"));
    // Two dots inside a longer name are fine; only the whole name ".." is refused as a dot name.
    EXPECT_TRUE(HomeControl::IsPlainFileName("shot..png"));
}

} // namespace
