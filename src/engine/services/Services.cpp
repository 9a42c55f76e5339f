#include "engine/services/Services.hpp"

#include "engine/services/CurlHttpFetcher.hpp"
#include "engine/services/LocalAdService.hpp"
#include "engine/services/LocalLeaderboardService.hpp"
#include "engine/services/LocalPurchaseService.hpp"
#include "engine/services/LocalShareService.hpp"
#include "engine/services/LocalUrlOpener.hpp"
#include "engine/services/LocalVibration.hpp"
#include "engine/services/ScriptedAdService.hpp"
#include "engine/services/ScriptedHttpFetcher.hpp"
#include "engine/services/ScriptedLeaderboardService.hpp"
#include "engine/services/ScriptedPurchaseService.hpp"
#include "engine/services/ScriptedShareService.hpp"
#include "engine/services/ScriptedUrlOpener.hpp"
#include "engine/services/ScriptedVibration.hpp"

namespace engine {

namespace {
// The raw pointer is read before the move, which empties `service`. The slot owns the object
// through its interface type, so the returned pointer is valid only while the slot keeps that
// object.
template <typename T> T* Keep(std::unique_ptr<T> service, auto& slot) {
    T* raw = service.get();
    slot = std::move(service);
    return raw;
}
} // namespace

Services::Services(const ServicesConfig& config, const ServiceScript& outcomes, bool isHeadless)
    : script(outcomes), headless(isHeadless),
      device(config.dataFolder, config.version, config.applicationId) {}

// Members are destroyed in reverse order of declaration, so the services go before `script`, which
// the scripted ones were built from.
Services::~Services() = default;

std::unique_ptr<Services> Services::CreateHeadless(const ServicesConfig& config, const ServiceScript& script,
                                                   Log& log) {
    // The constructor is private, which rules out make_unique here.
    std::unique_ptr<Services> services(new Services(config, script, true));
    Services& s = *services;
    // The scripted services get the member `s.script`, not the caller's `script`, because the
    // member is what Script() exposes for later changes.
    s.scriptedAds = Keep(std::make_unique<ScriptedAdService>(s.script), s.ads);
    s.scriptedPurchases =
        Keep(std::make_unique<ScriptedPurchaseService>(s.script, config.products), s.purchases);
    s.scriptedLeaderboards = Keep(std::make_unique<ScriptedLeaderboardService>(s.script), s.leaderboards);
    s.scriptedSharing = Keep(std::make_unique<ScriptedShareService>(s.script), s.sharing);
    s.scriptedHttp = Keep(std::make_unique<ScriptedHttpFetcher>(), s.http);
    s.scriptedBrowser = Keep(std::make_unique<ScriptedUrlOpener>(), s.browser);
    s.vibration = std::make_unique<ScriptedVibration>();
    log.Debug("services: headless, " + s.script.ToString());
    return services;
}

std::unique_ptr<Services> Services::CreateLocal(const ServicesConfig& config, Log& log) {
    std::unique_ptr<Services> services(new Services(config, ServiceScript{}, false));
    Services& s = *services;
    s.localAds = Keep(std::make_unique<LocalAdService>(log), s.ads);
    s.localPurchases = Keep(std::make_unique<LocalPurchaseService>(config.products, log), s.purchases);
    s.localLeaderboards = Keep(LocalLeaderboardService::Open(config.dataFolder, log), s.leaderboards);
    s.localSharing = Keep(std::make_unique<LocalShareService>(config.dataFolder, log), s.sharing);
    s.http = std::make_unique<CurlHttpFetcher>(log);
    auto browser = std::make_unique<LocalUrlOpener>(log);
    s.localBrowser = browser.get();
    s.browser = std::move(browser);
    s.vibration = std::make_unique<LocalVibration>(log);
    return services;
}

// Sharing and vibration are left out because their interfaces have no update step.
void Services::Update(double unscaledSeconds) {
    http->Poll();
    browser->Update(unscaledSeconds);
    ads->Update(unscaledSeconds);
    purchases->Update(unscaledSeconds);
    leaderboards->Update(unscaledSeconds);
}

} // namespace engine
