#pragma once

#include "engine/core/Component.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace engine {
class AdService;
class Engine;
} // namespace engine

namespace game {

// The game's one front to the advertising service: banner, interstitials and rewarded videos, and
// where a rewarded video's result goes ("InviteAds" tells a map free-coins video from a level's
// continue). The first manager survives every scene change; later copies remove themselves.
class AdsManager : public engine::Component {
public:
    FERNHOP_COMPONENT(AdsManager)

    static AdsManager* instance;
    static AdsManager* Instance();

    int intervalShowInterstitial;

    AdsManager();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void HideBanner();
    void ShowBanner();
    void ShowInterstitial();
    void ShowRewardBasedVideo();
    // Rewards a completed rewarded video: a continue in a level, or 30 coins on the map.
    void DoneAds();

    // Takes "intervalShowInterstitial" from the game's config; a missing or bad value keeps the
    // scene's and logs a line naming `source` and the field.
    void ApplyConfig(const nlohmann::json& config, const std::string& source);
    // Makes every scene change hand the engine's config to the registered manager.
    static void UseEngineConfig(engine::Engine& engine);

private:
    engine::AdService* Service() const;
    void OnComplete();
    void OnSkipped();
    void OnNotShown();
    void Subscribe();
    void Unsubscribe();

    std::uint64_t completedToken = 0;
    std::uint64_t skippedToken = 0;
    std::uint64_t failedToken = 0;
    std::uint64_t unfilledToken = 0;
    engine::AdService* subscribedTo = nullptr;
};

} // namespace game
