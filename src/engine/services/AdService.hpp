#pragma once

#include "engine/services/Event.hpp"

namespace engine {

// The advertising service: a banner, interstitials and rewarded videos. Every outcome arrives as an
// event from Update, which the app calls once per frame on the main thread; never from inside the
// call that asked for it.
class AdService {
public:
    virtual ~AdService() = default;

    virtual bool IsInitialised() const = 0;
    virtual void Initialise() = 0;
    virtual void SetPrivacyConsent(bool granted) = 0;
    virtual bool HasPrivacyConsent() const = 0;

    // The banner sits at the bottom of the screen.
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual bool IsBannerVisible() const = 0;

    // Loads an interstitial ahead of time; ShowInterstitial also works without it.
    virtual void RequestInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    // Ends in onInterstitialClosed, or in onInterstitialFailed when nothing could be shown.
    virtual void ShowInterstitial() = 0;

    // Ends in exactly one of the four reward events.
    virtual void ShowRewardedVideo() = 0;

    virtual void Update(double unscaledSeconds) = 0;

    Event<> onRewardCompleted;
    Event<> onRewardSkipped;
    // Nothing was shown: an error, or no advert to fill the request.
    Event<> onRewardFailed;
    Event<> onRewardUnfilled;
    Event<> onInterstitialClosed;
    Event<> onInterstitialFailed;
};

} // namespace engine
