/*
 * Simulates adverts with a single overlay slot: a show request fills it, or is refused while it is
 * taken, and Close, Skip or the countdown empties it. Each outcome is posted to the queue rather
 * than emitted on the spot, and Update delivers it, so handlers run only from Update.
 */
#include "engine/services/LocalAdService.hpp"

#include <cmath>

namespace engine {

namespace {
constexpr double RewardedVideoLength = 5.0; // s of unscaled time until the reward is earned
}

double LocalAdService::RewardedVideoSeconds() {
    return RewardedVideoLength;
}

void LocalAdService::Initialise() {
    if (!initialised) {
        initialised = true;
        log.Info("adverts: local advert service ready");
    }
}

void LocalAdService::ShowBanner() {
    if (!bannerVisible) {
        bannerVisible = true;
        log.Debug("adverts: banner shown");
    }
}

void LocalAdService::HideBanner() {
    if (bannerVisible) {
        bannerVisible = false;
        log.Debug("adverts: banner hidden");
    }
}

void LocalAdService::ShowInterstitial() {
    if (overlay.kind != OverlayKind::None) {
        log.Debug("adverts: interstitial refused, another advert is showing");
        queue.Post([this] { onInterstitialFailed.Emit(); });
        return;
    }
    interstitialReady = false;
    overlay = {OverlayKind::Interstitial, 0.0};
    log.Debug("adverts: interstitial shown");
}

void LocalAdService::ShowRewardedVideo() {
    if (overlay.kind != OverlayKind::None) {
        log.Debug("adverts: rewarded video refused, another advert is showing");
        queue.Post([this] { onRewardFailed.Emit(); });
        return;
    }
    overlay = {OverlayKind::RewardedVideo, RewardedVideoLength};
    log.Debug("adverts: rewarded video started");
}

void LocalAdService::Update(double unscaledSeconds) {
    // A NaN step would leave secondsLeft NaN, which never compares as <= 0, and the video would
    // not end; a negative step would lengthen it.
    if (overlay.kind == OverlayKind::RewardedVideo && std::isfinite(unscaledSeconds) &&
        unscaledSeconds > 0.0) {
        overlay.secondsLeft -= unscaledSeconds;
        // With steps of 0.5 s, the tenth brings 5.0 down to 0 and completes the video.
        if (overlay.secondsLeft <= 0.0) {
            // Emptied before the event is delivered, so a reward handler can show another advert
            // at once.
            overlay = {};
            log.Debug("adverts: rewarded video completed");
            queue.Post([this] { onRewardCompleted.Emit(); });
        }
    }
    // Runs after the countdown, so a completion is delivered in the same Update that reached it.
    queue.DeliverPending();
}

void LocalAdService::Close() {
    if (overlay.kind == OverlayKind::Interstitial) {
        overlay = {};
        log.Debug("adverts: interstitial closed");
        queue.Post([this] { onInterstitialClosed.Emit(); });
    } else if (overlay.kind == OverlayKind::RewardedVideo) {
        Skip();
    }
}

void LocalAdService::Skip() {
    if (overlay.kind != OverlayKind::RewardedVideo) {
        return;
    }
    overlay = {};
    log.Debug("adverts: rewarded video skipped");
    queue.Post([this] { onRewardSkipped.Emit(); });
}

} // namespace engine
