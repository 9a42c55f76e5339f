#pragma once

#include "engine/core/Log.hpp"
#include "engine/services/AdService.hpp"
#include "engine/services/EventQueue.hpp"

namespace engine {

// Adverts a player at the computer can see and act on. This class is the logic; the UI draws the
// banner and the current overlay from its state and calls Close() or Skip() from its buttons.
// An interstitial stays until closed; a rewarded video counts down and completes by itself
// unless skipped first.
class LocalAdService : public AdService {
public:
    enum class OverlayKind { None, Interstitial, RewardedVideo };
    struct Overlay {
        OverlayKind kind = OverlayKind::None;
        double secondsLeft = 0.0; // of the rewarded video
    };

    static double RewardedVideoSeconds();

    explicit LocalAdService(Log& logTo) : log(logTo) {}

    bool IsInitialised() const override { return initialised; }
    void Initialise() override;
    void SetPrivacyConsent(bool granted) override { consent = granted; }
    bool HasPrivacyConsent() const override { return consent; }

    void ShowBanner() override;
    void HideBanner() override;
    bool IsBannerVisible() const override { return bannerVisible; }

    void RequestInterstitial() override { interstitialReady = true; }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial() override;
    void ShowRewardedVideo() override;

    void Update(double unscaledSeconds) override;

    Overlay CurrentOverlay() const { return overlay; }
    // The overlay's close button: closes an interstitial; on a rewarded video it counts as a skip.
    void Close();
    // The rewarded video's skip button.
    void Skip();

private:
    Log& log;
    EventQueue queue;
    Overlay overlay;
    bool initialised = false;
    bool consent = false;
    bool bannerVisible = false;
    bool interstitialReady = false;
};

} // namespace engine
