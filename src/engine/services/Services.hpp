#pragma once

#include "engine/core/Log.hpp"
#include "engine/services/AdService.hpp"
#include "engine/services/DeviceInfo.hpp"
#include "engine/services/HttpFetcher.hpp"
#include "engine/services/LeaderboardService.hpp"
#include "engine/services/PurchaseService.hpp"
#include "engine/services/ServiceScript.hpp"
#include "engine/services/ShareService.hpp"
#include "engine/services/UrlOpener.hpp"
#include "engine/services/Vibration.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class LocalAdService;
class LocalPurchaseService;
class LocalLeaderboardService;
class LocalShareService;
class LocalUrlOpener;
class ScriptedAdService;
class ScriptedPurchaseService;
class ScriptedLeaderboardService;
class ScriptedShareService;
class ScriptedHttpFetcher;
class ScriptedUrlOpener;

// What the services are set up from (the game's config and the platform).
struct ServicesConfig {
    std::filesystem::path dataFolder;
    std::string version;
    std::string applicationId;
    std::vector<Product> products;
};

// One of each outside service. The app creates one set, headless (scripted) or local, calls
// Update once per frame on the main thread, and game code reaches each service through it.
class Services {
public:
    static std::unique_ptr<Services> CreateHeadless(const ServicesConfig& config, const ServiceScript& script,
                                                    Log& log);
    static std::unique_ptr<Services> CreateLocal(const ServicesConfig& config, Log& log);

    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    AdService& Ads() { return *ads; }
    PurchaseService& Purchases() { return *purchases; }
    LeaderboardService& Leaderboards() { return *leaderboards; }
    ShareService& Sharing() { return *sharing; }
    HttpFetcher& Http() { return *http; }
    UrlOpener& Browser() { return *browser; }
    Vibration& Vibrator() { return *vibration; }
    const DeviceInfo& Device() const { return device; }

    // Delivers every service's pending events and finished fetches.
    void Update(double unscaledSeconds);

    bool IsHeadless() const { return headless; }
    // The outcomes the headless services give; a test may change them at any time.
    ServiceScript& Script() { return script; }

    // The concrete services, for the UI that draws the local ones and for tests that read the
    // scripted ones; null in the other mode.
    LocalAdService* LocalAds() { return localAds; }
    LocalPurchaseService* LocalPurchases() { return localPurchases; }
    LocalLeaderboardService* LocalLeaderboards() { return localLeaderboards; }
    LocalShareService* LocalSharing() { return localSharing; }
    LocalUrlOpener* LocalBrowser() { return localBrowser; }
    ScriptedAdService* ScriptedAds() { return scriptedAds; }
    ScriptedPurchaseService* ScriptedPurchases() { return scriptedPurchases; }
    ScriptedLeaderboardService* ScriptedLeaderboards() { return scriptedLeaderboards; }
    ScriptedShareService* ScriptedSharing() { return scriptedSharing; }
    ScriptedHttpFetcher* ScriptedHttp() { return scriptedHttp; }
    ScriptedUrlOpener* ScriptedBrowser() { return scriptedBrowser; }

private:
    Services(const ServicesConfig& config, const ServiceScript& outcomes, bool isHeadless);

    ServiceScript script;
    bool headless;
    DeviceInfo device;
    std::unique_ptr<AdService> ads;
    std::unique_ptr<PurchaseService> purchases;
    std::unique_ptr<LeaderboardService> leaderboards;
    std::unique_ptr<ShareService> sharing;
    std::unique_ptr<HttpFetcher> http;
    std::unique_ptr<UrlOpener> browser;
    std::unique_ptr<Vibration> vibration;

    LocalAdService* localAds = nullptr;
    LocalPurchaseService* localPurchases = nullptr;
    LocalLeaderboardService* localLeaderboards = nullptr;
    LocalShareService* localSharing = nullptr;
    LocalUrlOpener* localBrowser = nullptr;
    ScriptedAdService* scriptedAds = nullptr;
    ScriptedPurchaseService* scriptedPurchases = nullptr;
    ScriptedLeaderboardService* scriptedLeaderboards = nullptr;
    ScriptedShareService* scriptedSharing = nullptr;
    ScriptedHttpFetcher* scriptedHttp = nullptr;
    ScriptedUrlOpener* scriptedBrowser = nullptr;
};

} // namespace engine
