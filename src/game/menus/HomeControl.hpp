#pragma once

#include "engine/core/Component.hpp"

#include <string>
#include <string_view>

namespace game {

class LoadingScreen;

// The title screen: play (to the level map), rate (the store page) and share (a screenshot and a
// message through the phone's sharing). Shows the banner and plays the menu music once its first
// frame has been drawn.
class HomeControl : public engine::Component {
public:
    FERNHOP_COMPONENT(HomeControl)

    // A plain file name inside the data folder; anything else is refused.
    std::string ScreenshotName = "screenshot.png";
    std::string Message;
    // Found in the scene when left empty.
    LoadingScreen* loadingScreen = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Awake() override;
    void Start() override;

    void PlayGame();
    void RateGame();
    void share();

    // A name with no folder part, no "." or "..", no control characters and at most 255 bytes.
    static bool IsPlainFileName(std::string_view name);

private:
    engine::Task ShowBannerAfterFirstFrame();
    engine::Task GetScreenShoot();
};

} // namespace game
