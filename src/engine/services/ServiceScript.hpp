#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The outcome each headless service gives, so that tests and demos can drive every path of the
// game's service code. Written on a command line as e.g. "ads=skip,purchase=fail".
class ServiceScript {
public:
    enum class AdOutcome { Complete, Skip, Fail, Unfilled };
    enum class PurchaseOutcome { Complete, Fail };
    enum class Result { Ok, Fail };

    AdOutcome rewardedVideo = AdOutcome::Complete;
    AdOutcome interstitial = AdOutcome::Complete;
    PurchaseOutcome purchase = PurchaseOutcome::Complete;
    Result leaderboardAuth = Result::Ok;
    Result leaderboardReport = Result::Ok;
    Result share = Result::Ok;

    // Comma-separated key=value items; keys: ads (or rewarded), interstitial, purchase,
    // auth, score, share. Empty text gives the defaults. On a bad item, returns nothing and sets
    // `error` to a message naming that item.
    static std::optional<ServiceScript> Parse(std::string_view text, std::string& error);

    std::string ToString() const;
};

} // namespace engine
