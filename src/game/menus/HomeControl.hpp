#pragma once

#include "engine/core/Component.hpp"

#include <string>
#include <string_view>

namespace game {

class LoadingScreen;

// The title screen: play (to the level map), rate (the store page) and share (a screenshot and a
// message through the phone's sharing). Shows the banner and plays the menu music once its first
// frame has been drawn. On a computer the game also needs a way out: a quit button (Escape on this
// screen presses it) asks whether to quit before the window closes.
class HomeControl : public engine::Component {
public:
    FERNHOP_COMPONENT(HomeControl)

    // A plain file name inside the data folder; anything else is refused.
    std::string ScreenshotName = "screenshot.png";
    std::string Message;
    // Found in the scene when left empty.
    LoadingScreen* loadingScreen = nullptr;
    // The "quit the game?" question; without one the quit button quits at once.
    engine::GameObject* quitPanel = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Awake() override;
    void Start() override;

    void PlayGame();
    void RateGame();
    void share();
    void AskQuit();
    void QuitGame();
    void CancelQuit();

    // A name with no folder part, no "." or "..", no control characters and at most 255 bytes.
    static bool IsPlainFileName(std::string_view name);

private:
    engine::Task ShowBannerAfterFirstFrame();
    engine::Task GetScreenShoot();
};

} // namespace game
