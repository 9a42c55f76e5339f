#pragma once

#include "engine/services/AdService.hpp"
#include "engine/services/EventQueue.hpp"
#include "engine/services/ServiceScript.hpp"

namespace engine {

// Headless adverts: nothing is drawn; each request ends as the script says, at the next Update.
class ScriptedAdService : public AdService {
public:
    // The script is read at each request, so a test may change it between requests.
    explicit ScriptedAdService(const ServiceScript& outcomes) : script(outcomes) {}

    bool IsInitialised() const override { return initialised; }
    void Initialise() override { initialised = true; }
    void SetPrivacyConsent(bool granted) override { consent = granted; }
    bool HasPrivacyConsent() const override { return consent; }

    void ShowBanner() override { bannerVisible = true; }
    void HideBanner() override { bannerVisible = false; }
    bool IsBannerVisible() const override { return bannerVisible; }

    void RequestInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial() override;
    void ShowRewardedVideo() override;

    void Update(double unscaledSeconds) override;

    // How many adverts were actually shown (completed or skipped) so far.
    int InterstitialsShown() const { return interstitialsShown; }
    int RewardedVideosShown() const { return rewardedVideosShown; }
    int RewardedVideoRequests() const { return rewardedVideoRequests; }

private:
    const ServiceScript& script;
    EventQueue queue;
    bool initialised = false;
    bool consent = false;
    bool bannerVisible = false;
    bool interstitialReady = false;
    int interstitialsShown = 0;
    int rewardedVideosShown = 0;
    int rewardedVideoRequests = 0;
};

} // namespace engine
