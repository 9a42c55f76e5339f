#include "game/menus/HomeControl.hpp"

#include "engine/core/Scene.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/LoadingScreen.hpp"
#include "game/menus/AdsManager.hpp"
#include "game/menus/StorePage.hpp"

#include <algorithm>

namespace game {

namespace {
constexpr int MenuMusic = 13;                // MusicPlay value of the menu track
constexpr std::size_t LongestFileName = 255; // bytes, what common file systems allow
} // namespace

void HomeControl::Fields(engine::FieldVisitor& v) {
    v.Field("ScreenshotName", ScreenshotName);
    v.Field("Message", Message);
    v.Field("loadingScreen", loadingScreen);
    v.Field("quitPanel", quitPanel);
}

void HomeControl::Methods(engine::MethodList& m) {
    m.Add("PlayGame", [this] { PlayGame(); });
    m.Add("RateGame", [this] { RateGame(); });
    m.Add("share", [this] { share(); });
    m.Add("AskQuit", [this] { AskQuit(); });
    m.Add("QuitGame", [this] { QuitGame(); });
    m.Add("CancelQuit", [this] { CancelQuit(); });
}

void HomeControl::Awake() {
    // AdsManager::Awake makes the same check, so whichever wakes first initialises the service and
    // the other leaves it alone.
    if (Context().services != nullptr && !Context().services->Ads().IsInitialised()) {
        Context().services->Ads().Initialise();
    }
}

void HomeControl::Start() {
    StartSequence(ShowBannerAfterFirstFrame());
}

engine::Task HomeControl::ShowBannerAfterFirstFrame() {
    co_await engine::EndOfFrame();
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBanner();
    }
    if (AudioController* audio = AudioController::Instance()) {
        audio->MusicPlay(MenuMusic);
    }
}

void HomeControl::PlayGame() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->ButtonClick();
    }
    LoadingScreen* loading =
        loadingScreen != nullptr ? loadingScreen : GetScene().FindObjectOfType<LoadingScreen>(true);
    if (loading != nullptr) {
        loading->LoadLevel("LevelManager");
    } else if (Context().scenes != nullptr) {
        // Without a loading screen the load starts at once, with no overlay and no one-second
        // wait.
        Context().scenes->LoadAsync("LevelManager");
    }
}

void HomeControl::RateGame() {
    OpenStorePage(Context());
}

void HomeControl::AskQuit() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->ButtonClick();
    }
    if (quitPanel == nullptr) {
        QuitGame();
        return;
    }
    quitPanel->SetActive(true);
}

void HomeControl::QuitGame() {
    if (Context().store != nullptr) {
        Context().store->Flush();
    }
    Context().quitRequested = true;
}

void HomeControl::CancelQuit() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->ButtonClick();
    }
    if (quitPanel != nullptr) {
        quitPanel->SetActive(false);
    }
}

void HomeControl::share() {
    StartSequence(GetScreenShoot());
}

bool HomeControl::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > LongestFileName || name == "." || name == "..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would read as -61, fall
        // below 0x20 and get an accented name refused.
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

engine::Task HomeControl::GetScreenShoot() {
    // The capture waits until the frame has been drawn, so the picture holds a complete image.
    co_await engine::EndOfFrame();
    if (!IsPlainFileName(ScreenshotName)) {
        // The name comes from scene data: a path in it could write anywhere on the device.
        Context().log.Debug("share: '" + ScreenshotName + "' is not a plain file name");
        co_return;
    }
    if (Context().services == nullptr) {
        co_return;
    }
    // Joined only after the name check, because appending an absolute path with this operator
    // would discard the data folder.
    std::string path = (Context().services->Device().DataFolder() / ScreenshotName).string();
    engine::RenderSystem* render = Context().render;
    if (render == nullptr || !render->SaveScreenshot(path)) {
        // Sharing now would hand over an old picture, or none.
        Context().log.Debug("share: no screenshot: " + (render != nullptr ? render->Error() : "no renderer"));
        co_return;
    }
    Context().services->Sharing().ShareScreenshot(path, Message);
}

} // namespace game
