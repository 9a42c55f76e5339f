/*
 * Turns each call to show an advert into one queued event, chosen from the script at the moment of
 * the call and emitted when Update delivers the queue. The counters change at once, before
 * listeners hear anything.
 */
#include "engine/services/ScriptedAdService.hpp"

namespace engine {

namespace {
// Complete and Skip both mean an advert was there to show; Fail and Unfilled mean none was.
bool Fills(ServiceScript::AdOutcome outcome) {
    return outcome == ServiceScript::AdOutcome::Complete || outcome == ServiceScript::AdOutcome::Skip;
}
} // namespace

void ScriptedAdService::RequestInterstitial() {
    interstitialReady = Fills(script.interstitial);
}

void ScriptedAdService::ShowInterstitial() {
    // Cleared whatever the outcome, so readiness needs a new request. Showing does not depend on
    // it: the script alone decides.
    interstitialReady = false;
    if (Fills(script.interstitial)) {
        ++interstitialsShown;
        queue.Post([this] { onInterstitialClosed.Emit(); });
    } else {
        queue.Post([this] { onInterstitialFailed.Emit(); });
    }
}

void ScriptedAdService::ShowRewardedVideo() {
    ++rewardedVideoRequests;
    switch (script.rewardedVideo) {
    case ServiceScript::AdOutcome::Complete:
        ++rewardedVideosShown;
        queue.Post([this] { onRewardCompleted.Emit(); });
        break;
    case ServiceScript::AdOutcome::Skip:
        ++rewardedVideosShown;
        queue.Post([this] { onRewardSkipped.Emit(); });
        break;
    case ServiceScript::AdOutcome::Fail:
        queue.Post([this] { onRewardFailed.Emit(); });
        break;
    case ServiceScript::AdOutcome::Unfilled:
        queue.Post([this] { onRewardUnfilled.Emit(); });
        break;
    }
}

void ScriptedAdService::Update(double) {
    queue.DeliverPending();
}

} // namespace engine
