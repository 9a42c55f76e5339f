#include "game/menus/AdsManager.hpp"

#include "engine/core/Scene.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/services/GameConfig.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/level/CoinPurse.hpp"
#include "game/level/GameController.hpp"
#include "game/rules/GameFacts.hpp"

namespace game {

namespace {
constexpr int DefaultInterstitialInterval = 3; // level exits between interstitials
constexpr int FreeCoinsReward = 30;            // coins for a free-coins video
} // namespace

AdsManager* AdsManager::instance = nullptr;

AdsManager* AdsManager::Instance() {
    return instance;
}

// This default is the weakest source: the scene field can replace it, and a value in the config
// replaces both.
AdsManager::AdsManager() : intervalShowInterstitial(DefaultInterstitialInterval) {}

void AdsManager::Fields(engine::FieldVisitor& v) {
    v.Field("intervalShowInterstitial", intervalShowInterstitial);
}

void AdsManager::Methods(engine::MethodList& m) {
    m.Add("HideBanner", [this] { HideBanner(); });
    m.Add("ShowBanner", [this] { ShowBanner(); });
    m.Add("ShowInterstitial", [this] { ShowInterstitial(); });
    m.Add("ShowRewardBasedVideo", [this] { ShowRewardBasedVideo(); });
}

// Null when the context has no services; the callers test for that, so their requests then do
// nothing.
engine::AdService* AdsManager::Service() const {
    return Context().services != nullptr ? &Context().services->Ads() : nullptr;
}

void AdsManager::Awake() {
    if (instance == nullptr) {
        if (engine::AdService* ads = Service()) {
            if (!ads->IsInitialised()) {
                ads->Initialise();
            }
            ads->SetPrivacyConsent(true);
        }
        instance = this;
        Use(this);
        if (const engine::GameConfig* config = Context().config) {
            ApplyConfig(*config);
        }
        if (engine::SceneManager* scenes = Context().scenes) {
            scenes->DontDestroyOnLoad(Object());
        }
        // The app has just started, so no free-coins video can be outstanding: a 1 left by a run
        // that ended during one would otherwise pay the next continue video out as coins.
        if (engine::ProgressStore* store = Context().store;
            store != nullptr && store->GetInt(GameFacts::InviteAdsKey, 0) == 1) {
            store->SetInt(GameFacts::InviteAdsKey, 0);
        }
    } else if (instance != this) {
        Remove(Object());
    }
}

void AdsManager::OnEnable() {
    if (instance == this) {
        Subscribe();
    }
}

void AdsManager::OnDisable() {
    Unsubscribe();
}

void AdsManager::OnDestroy() {
    Unsubscribe();
    if (instance == this) {
        instance = nullptr;
        Use(nullptr);
    }
}

void AdsManager::Subscribe() {
    engine::AdService* ads = Service();
    // A second subscription would overwrite the tokens, leaving the first handlers impossible to
    // remove and each result handled twice.
    if (ads == nullptr || subscribedTo != nullptr) {
        return;
    }
    subscribedTo = ads;
    completedToken = ads->onRewardCompleted.Subscribe([this] { OnComplete(); });
    skippedToken = ads->onRewardSkipped.Subscribe([this] { OnSkipped(); });
    // A failed video and an unfilled request share one handler, as neither gave the player
    // anything to finish or skip.
    failedToken = ads->onRewardFailed.Subscribe([this] { OnNotShown(); });
    unfilledToken = ads->onRewardUnfilled.Subscribe([this] { OnNotShown(); });
}

// Works on the remembered service, the one that issued the tokens. Clearing the pointer at the end
// makes a second call harmless, as when OnDestroy follows OnDisable.
void AdsManager::Unsubscribe() {
    if (subscribedTo == nullptr) {
        return;
    }
    subscribedTo->onRewardCompleted.Unsubscribe(completedToken);
    subscribedTo->onRewardSkipped.Unsubscribe(skippedToken);
    subscribedTo->onRewardFailed.Unsubscribe(failedToken);
    subscribedTo->onRewardUnfilled.Unsubscribe(unfilledToken);
    subscribedTo = nullptr;
}

void AdsManager::HideBanner() {
    if (engine::AdService* ads = Service()) {
        ads->HideBanner();
    }
}

void AdsManager::ShowBanner() {
    if (engine::AdService* ads = Service()) {
        ads->ShowBanner();
    }
}

void AdsManager::ShowInterstitial() {
    if (engine::AdService* ads = Service()) {
        ads->ShowInterstitial();
    }
}

void AdsManager::ShowRewardBasedVideo() {
    if (engine::AdService* ads = Service()) {
        ads->ShowRewardedVideo();
    }
}

void AdsManager::OnComplete() {
    DoneAds();
}

void AdsManager::DoneAds() {
    engine::ProgressStore* store = Context().store;
    if (store == nullptr) {
        return;
    }
    if (store->GetInt(GameFacts::InviteAdsKey, 0) != 1) {
        // Only the level's own controller is asked: creating one where no level runs would start
        // a level flow on the map.
        if (GameController* level = GameController::instance) {
            level->RespawnPlayer();
        }
        return;
    }
    store->SetInt(GameFacts::InviteAdsKey, 0);
    CoinPurse::Add(*store, FreeCoinsReward);
    engine::Scene* scene = Context().scenes != nullptr ? Context().scenes->Active() : nullptr;
    if (scene == nullptr) {
        return;
    }
    for (engine::Component* c : scene->LiveComponents()) {
        if (c->TypeName() == "LevelManager" && c->IsActiveAndEnabled()) {
            c->CallMethod("LoadCoin");
            break;
        }
    }
}

void AdsManager::OnSkipped() {
    engine::ProgressStore* store = Context().store;
    if (store == nullptr) {
        return;
    }
    if (store->GetInt(GameFacts::InviteAdsKey, 0) != 1) {
        if (GameController* level = GameController::instance) {
            level->GameOver();
        }
        return;
    }
    // A refused free-coins video pays nothing and must not turn the next continue video into coins.
    store->SetInt(GameFacts::InviteAdsKey, 0);
}

void AdsManager::OnNotShown() {
    engine::ProgressStore* store = Context().store;
    if (store == nullptr) {
        return;
    }
    if (store->GetInt(GameFacts::InviteAdsKey, 0) != 1) {
        // The continue offer's countdown, held for the video, runs on into game over by itself.
        if (GameController* level = GameController::instance) {
            level->VideoNotShown();
        }
        return;
    }
    store->SetInt(GameFacts::InviteAdsKey, 0);
}

void AdsManager::ApplyConfig(const engine::GameConfig& config) {
    if (config.intervalShowInterstitial) {
        intervalShowInterstitial = *config.intervalShowInterstitial;
    }
}

} // namespace game
