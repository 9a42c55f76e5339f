#pragma once

#include "engine/core/Component.hpp"
#include "game/level/LevelAdverts.hpp"

#include <cstdint>
#include <string>

namespace engine {
class AdService;
struct GameConfig;
} // namespace engine

namespace game {

// The game's one front to the advertising service: banner, interstitials and rewarded videos, and
// where a rewarded video's result goes ("InviteAds" tells a map free-coins video from a level's
// continue). The first manager survives every scene change; later copies remove themselves.
class AdsManager : public engine::Component, public LevelAdverts {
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

    int InterstitialInterval() const override { return intervalShowInterstitial; }
    void HideBanner() override;
    void ShowBanner();
    void ShowInterstitial() override;
    void ShowRewardBasedVideo() override;
    // Rewards a completed rewarded video: a continue in a level, or 30 coins on the map.
    void DoneAds();

    // Takes "intervalShowInterstitial" from the game's config when it has a usable one (the config
    // reader logs one that is not); otherwise the scene's value stays. The first manager takes the
    // engine's config when it wakes.
    void ApplyConfig(const engine::GameConfig& config);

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
