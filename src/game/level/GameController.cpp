#include "game/level/GameController.hpp"

#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/CoinPurse.hpp"
#include "game/level/GameDataController.hpp"
#include "game/level/LevelAdverts.hpp"
#include "game/level/LevelHero.hpp"
#include "game/level/LevelScores.hpp"
#include "game/level/LoadingScreen.hpp"
#include "game/rules/GameFacts.hpp"

#include <cstdint>
#include <string>

namespace game {

namespace {

constexpr int FullHearts = 3;         // hearts
constexpr int ContinueSeconds = 5;    // s shown when the continue offer starts counting
constexpr int ContinuePrice = 100;    // coins
constexpr int StartBullets = 3;       // bullets a replayed or next level starts with
constexpr double CountdownTick = 1.0; // s between two numbers of the countdown
constexpr double GameOverDelay = 0.5; // s from game over to the game-over menu
constexpr double RespawnDelay = 1.0;  // s from paying to standing at the checkpoint
constexpr double StarDelay = 0.7;     // s before each victory star
constexpr double PopStep = 0.0001;    // s of game time per step of the pop
constexpr int PopSteps = 5;           // steps out, then as many back
constexpr float PopGrowth = 0.1f;     // scale added per step on each axis
constexpr double PickupLife = 1.0;    // s a pick-up effect copy lives
constexpr double ResetDelay = 1.0;    // s before a reset reloads the level
constexpr float KillZonePush = 500;   // force units (mass × units/s²) pushing the hero up at the kill zone
constexpr float RamieOffset = 1;      // units left of the checkpoint the hazard is put back
constexpr float DimmedOpacity = 0.3f; // alpha 0–1 of the continue button without the coins to pay
constexpr int LevelsPerWorld = 15;    // levels
constexpr int Worlds = 3;             // worlds, each ending in its boss
constexpr int LastReplayableBoss = 5; // boss number
constexpr int MapMusic = 13;          // MusicPlay value for the map track
constexpr int LevelMusic = 1;         // MusicPlay value for a level track

void SetShown(engine::GameObject* obj, bool shown) {
    if (obj) {
        obj->SetActive(shown);
    }
}

void PlayAt(engine::ParticleSystem* effect, const engine::Transform& tf) {
    if (effect) {
        effect->GetTransform().SetPosition(tf.Position());
        effect->Play();
    }
}

AudioController* Audio() {
    return AudioController::Instance();
}

} // namespace

GameController* GameController::instance = nullptr;

GameController* GameController::Instance(engine::Scene& scene) {
    if (instance) {
        return instance;
    }
    // The scene's own controller may simply not have started yet; a second one would split the
    // hearts and the checkpoint between two copies.
    if (auto* existing = scene.FindObjectOfType<GameController>(true)) {
        instance = existing;
        return instance;
    }
    instance = scene.CreateObject("GameController").AddComponent<GameController>();
    return instance;
}

void GameController::Fields(engine::FieldVisitor& v) {
    v.Field("bulletGun", bulletGun);
    v.Field("coinSelected", coinSelected);
    v.Field("starwin1", starwin1);
    v.Field("starwin2", starwin2);
    v.Field("heartCollected", heartCollected);
    v.Field("currentCheckpoint", currentCheckpoint);
    v.Field("blood1", blood1);
    v.Field("blood2", blood2);
    v.Field("blood3", blood3);
    v.Field("star1", star1);
    v.Field("star2", star2);
    v.Field("star3", star3);
    v.Field("buttonsWin", buttonsWin);
    v.Field("buttonContinue", buttonContinue);
    v.Field("pauseMenu", pauseMenu);
    v.Field("gameOverMenu", gameOverMenu);
    v.Field("winGameMenu", winGameMenu);
    v.Field("continueMenu", continueMenu);
    v.Field("ramie", ramie);
    v.Field("levelInWingame", levelInWingame);
    v.Field("levelInGameOver", levelInGameOver);
    v.Field("continueTime", continueTime);
    v.Field("showInterstitialInterval", showInterstitialInterval);
    v.Field("isGameOver", isGameOver);
}

void GameController::Methods(engine::MethodList& m) {
    m.Add("UseCoin", [this] { UseCoin(); });
    m.Add("WatchVideo", [this] { WatchVideo(); });
    m.Add("Pause", [this] { Pause(); });
    m.Add("Resume", [this] { Resume(); });
    m.Add("Replay", [this] { Replay(); });
    m.Add("BackToMap", [this] { BackToMap(); });
    m.Add("NextLevel", [this] { NextLevel(); });
    m.Add("OneStar", [this] { OneStar(); });
    m.Add("TwoStars", [this] { TwoStars(); });
    m.Add("ThreeStars", [this] { ThreeStars(); });
    m.Add("ResetToCheckPoint", [this] { ResetToCheckPoint(); });
    m.Add("ResetCo", [this] { StartSequence(ResetCo()); });
    m.Add("Reset", [this] { Reset(); });
}

void GameController::Start() {
    instance = this;
    blood = FullHearts;
    player = GetScene().FindObjectOfType<LevelHero>(true);
    killZone = GetComponent<engine::BoxCollider>();

    if (auto* audio = Audio()) {
        audio->MusicPlay(LevelMusic);
    }

    engine::ProgressStore& store = *Context().store;
    currentLevel = store.GetInt(GameFacts::CurrentLevelKey, 1);
    world = "World " + std::to_string(store.GetInt(GameFacts::WorldKey, 1));
    Context().log.Debug(world);

    loadingScreen = GetScene().FindObjectOfType<LoadingScreen>(true);
    if (auto* ads = LevelAdverts::Instance()) {
        ads->HideBanner();
        showInterstitialInterval = ads->InterstitialInterval();
    }
}

void GameController::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void GameController::OnCollisionEnter(const engine::Contact& contact) {
    if (killZone && contact.collider != killZone) {
        return;
    }
    engine::GameObject* other = contact.other;
    if (RemoveFallenCopy(other)) {
        return;
    }
    if (!other || !(other->CompareTag(GameFacts::HeroTag) || other->CompareTag(GameFacts::HurtHeroTag))) {
        return;
    }
    if (auto* body = other->GetComponentInParent<engine::Rigidbody>()) {
        body->AddForce({0, KillZonePush});
    }
    // The hero falls through; the contact comes back as a trigger, which pushes no more.
    if (killZone) {
        killZone->SetTrigger(true);
    }
    if (!isGameOver) {
        isGameOver = true;
        GameOver();
    }
}

void GameController::OnTriggerEnter(const engine::Contact& contact) {
    // A dead hero falls with a trigger collider, so he meets the kill zone as a trigger: the fall
    // ends here in game over as it would on a "Game Over" zone, without the push.
    if (killZone && contact.collider != killZone) {
        return;
    }
    engine::GameObject* other = contact.other;
    if (!other || !(other->CompareTag(GameFacts::HeroTag) || other->CompareTag(GameFacts::HurtHeroTag))) {
        return;
    }
    if (!isGameOver) {
        isGameOver = true;
        GameOver();
    }
}

bool GameController::RemoveFallenCopy(engine::GameObject* other) {
    // A thrown or released copy (a banana, an item, a dropped enemy) that fell out of the level would
    // otherwise lie on the kill zone for ever. Dying enemies fall through it as triggers and keep
    // their own removal. Objects placed in the scene stay: others may hold them
    // (a boss's beehives), and the hero's pooled shots go back to their pool instead.
    if (other == nullptr || other->CompareTag(GameFacts::HeroTag) ||
        other->CompareTag(GameFacts::HurtHeroTag) || other->CompareTag(GameFacts::ShotTag) ||
        !other->Name().ends_with("(Clone)")) {
        return false;
    }
    Remove(*other);
    return true;
}

void GameController::UpdateBlood() {
    SetShown(blood1, blood > 0);
    SetShown(blood2, blood > 1);
    SetShown(blood3, blood > 2);
}

void GameController::PlayerBleed() {
    blood -= 1;
    UpdateBlood();
    if (blood <= 0 && player) {
        player->Die();
    }
}

void GameController::AddBlood(const engine::Transform& tf) {
    if (blood <= FullHearts - 1) {
        blood += 1;
        UpdateBlood();
    }
    PlayAt(heartCollected, tf);
}

void GameController::CheckPointUnlock() {
    isCheckPoint = true;
    if (auto* audio = Audio()) {
        audio->CheckPointUnlock();
    }
}

void GameController::GameOver() {
    isGameOver = true;
    isWatchingVideo = false;
    if (player && !player->IsDead()) {
        Context().services->Vibrator().Vibrate();
    }
    SetLevelName(levelInGameOver);
    if (player) {
        player->IsDead(true);
        if (player->Animation()) {
            player->Animation()->SetBool("isBleed", true);
        }
    }
    if (!isCheckPoint) {
        StartSequence(GameOverCo());
        return;
    }
    isContinue = true;
    SetShown(continueMenu, true);
    const bool canPay = CoinPurse::CanPay(*Context().store, ContinuePrice);
    if (buttonContinue) {
        if (auto* image = buttonContinue->GetComponent<engine::UiImage>()) {
            image->color = engine::Color(1, 1, 1, canPay ? 1.0f : DimmedOpacity);
        }
    }
    if (turn == 0) {
        turn = 1;
        StartSequence(ContinueCo());
    }
}

engine::Task GameController::ContinueCo() {
    if (continueTime) {
        continueTime->text = std::to_string(timeContinue);
    }
    while (true) {
        if (timeContinue <= 0) {
            SetShown(continueMenu, false);
            co_await engine::WaitSeconds(CountdownTick);
            break;
        }
        co_await engine::WaitSeconds(CountdownTick);
        if (isContinue && !isWatchingVideo) {
            timeContinue -= 1;
            if (continueTime) {
                continueTime->text = std::to_string(timeContinue);
            }
            if (timeContinue <= 0 || !isCheckPoint) {
                timeContinue = ContinueSeconds;
                SetShown(continueMenu, false);
                co_await engine::WaitSeconds(CountdownTick);
                break;
            }
        }
    }
    StartSequence(GameOverCo());
}

engine::Task GameController::GameOverCo() {
    isCheckPoint = false;
    co_await engine::WaitSeconds(GameOverDelay);
    if (isWon) {
        co_return;
    }
    if (auto* audio = Audio()) {
        audio->PlayerDie();
    }
    SetShown(gameOverMenu, true);
}

void GameController::UseCoin() {
    if (!CoinPurse::CanPay(*Context().store, ContinuePrice)) {
        return;
    }
    Context().log.Debug("ok");
    GameDataController::Instance(GetScene())->SubCoin(ContinuePrice);
    StartSequence(RespawnPlayerCo());
}

void GameController::WatchVideo() {
    Context().log.Debug("j");
    // A free-coins video left unanswered on the map would otherwise pay this video out as coins
    // instead of bringing the hero back.
    Context().store->SetInt(GameFacts::InviteAdsKey, 0);
    if (auto* ads = LevelAdverts::Instance()) {
        isWatchingVideo = isContinue;
        ads->ShowRewardBasedVideo();
    }
}

void GameController::VideoNotShown() {
    isWatchingVideo = false;
}

void GameController::RespawnPlayer() {
    isWatchingVideo = false;
    StartSequence(RespawnPlayerCo());
}

engine::Task GameController::RespawnPlayerCo() {
    timeContinue = ContinueSeconds;
    SetShown(continueMenu, false);
    if (killZone) {
        killZone->SetTrigger(false);
    }
    co_await engine::WaitSeconds(RespawnDelay);
    blood = FullHearts;
    isGameOver = false;
    UpdateBlood();
    isContinue = false;
    if (continueTime) {
        continueTime->text = std::to_string(timeContinue);
    }
    if (player) {
        if (currentCheckpoint) {
            player->GetTransform().SetPosition(currentCheckpoint->GetTransform().Position());
        }
        player->PlayerRespawn();
    }
    if (ramie && currentCheckpoint) {
        ramie->GetTransform().SetPosition(currentCheckpoint->GetTransform().Position() -
                                          engine::Vec3{RamieOffset, 0, 0});
    }
}

void GameController::Pause() {
    // Stopped time would hold the loading screen's wait for ever, with the pause menu hidden under it.
    if (loadingScreen && loadingScreen->loadingScreen && loadingScreen->loadingScreen->ActiveSelf()) {
        return;
    }
    Context().time.timeScale = 0;
    if (auto* audio = Audio()) {
        audio->ButtonClick();
    }
    SetShown(pauseMenu, true);
    if (pauseMenu) {
        StartSequence(ScaleObject(pauseMenu));
    }
}

void GameController::Resume() {
    if (auto* audio = Audio()) {
        audio->ButtonClick();
    }
    SetShown(pauseMenu, false);
    Context().time.timeScale = 1;
}

engine::Task GameController::ScaleObject(engine::GameObject* obj) {
    if (!obj) {
        co_return;
    }
    const std::uint64_t id = obj->Id();
    engine::Scene& scene = GetScene();
    const engine::Vec3 original = obj->GetTransform().LocalScale();
    const engine::Vec3 step{PopGrowth, PopGrowth, PopGrowth};
    for (int direction : {1, -1}) {
        for (int i = 0; i < PopSteps; ++i) {
            // The object may have been removed while the pop waited.
            engine::GameObject* live = scene.FindById(id);
            if (!live) {
                co_return;
            }
            live->GetTransform().SetLocalScale(live->GetTransform().LocalScale() +
                                               step * static_cast<float>(direction));
            co_await engine::WaitSeconds(PopStep);
        }
    }
    if (engine::GameObject* live = scene.FindById(id)) {
        live->GetTransform().SetLocalScale(original);
    }
}

void GameController::CheckAds() {
    engine::ProgressStore& store = *Context().store;
    int count = store.GetInt(GameFacts::TurnShowAdsKey, 0) + 1;
    if (count == showInterstitialInterval) {
        if (auto* ads = LevelAdverts::Instance()) {
            ads->ShowInterstitial();
        }
        count = 0;
    }
    turnAds = count;
    store.SetInt(GameFacts::TurnShowAdsKey, count);
}

std::string GameController::ReplaySceneName(int level) {
    if (level > 0) {
        return "level" + std::to_string(level);
    }
    if (level < 0 && level >= -LastReplayableBoss) {
        return "levelBoss" + std::to_string(-level);
    }
    return {};
}

GameController::NextStep GameController::NextLevelStep(int level) {
    if (level < 0) {
        // After a boss the way leads on to the first level of the next world, and after the last
        // boss back to the map, where the level stored for the map's Play does not matter.
        const int boss = -level;
        if (boss < Worlds) {
            const int next = boss * LevelsPerWorld + 1;
            return {"level" + std::to_string(next), next};
        }
        return {"LevelManager", level};
    }
    if (level == 0) {
        return {"LevelManager", level};
    }
    if (level % LevelsPerWorld != 0) {
        return {"level" + std::to_string(level + 1), level + 1};
    }
    return {"LevelBoss" + std::to_string(level / LevelsPerWorld), -(level / LevelsPerWorld)};
}

void GameController::Replay() {
    engine::ProgressStore& store = *Context().store;
    store.SetInt(GameFacts::BulletKey, StartBullets);
    CheckAds();
    if (auto* audio = Audio()) {
        audio->ButtonClick();
    }
    Context().time.timeScale = 1;
    const std::string scene = ReplaySceneName(currentLevel);
    if (!scene.empty()) {
        LoadScene(scene);
    }
    SetShown(buttonsWin, false);
    SetShown(gameOverMenu, false);
    SetShown(winGameMenu, false);
}

void GameController::BackToMap() {
    Context().time.timeScale = 1;
    CheckAds();
    if (auto* audio = Audio()) {
        audio->ButtonClick();
        audio->MusicPlay(MapMusic);
    }
    SetShown(buttonsWin, false);
    SetShown(gameOverMenu, false);
    SetShown(winGameMenu, false);
    LoadScene("LevelManager");
}

void GameController::NextLevel() {
    if (auto* audio = Audio()) {
        audio->ButtonClick();
    }
    CheckAds();
    SetShown(buttonsWin, false);
    SetShown(winGameMenu, false);

    engine::ProgressStore& store = *Context().store;
    const NextStep next = NextLevelStep(currentLevel);
    store.SetInt(GameFacts::CurrentLevelKey, next.level);
    if (currentLevel < 0 && next.scene != "LevelManager") {
        // The next world's levels are labelled and credited as if chosen on that world's map.
        store.SetInt(GameFacts::WorldKey, -currentLevel + 1);
    }
    if (next.scene == "LevelManager") {
        if (auto* audio = Audio()) {
            audio->MusicPlay(MapMusic);
        }
    }
    LoadScene(next.scene);
    store.SetInt(GameFacts::BulletKey, StartBullets);
}

void GameController::WinGame() {
    isWon = true;
    if (isContinue) {
        isContinue = false;
        SetShown(continueMenu, false);
    }
    if (player) {
        player->Object().SetTag(std::string(GameFacts::HurtHeroTag));
        if (player->Body()) {
            player->Body()->SetVelocity({0, 0});
            player->Body()->SetKinematic(true);
        }
    }
    if (levelInWingame) {
        levelInWingame->text = currentLevel < 0 ? "COMPLETED" : world + "-" + std::to_string(currentLevel);
    }
    if (auto* audio = Audio()) {
        audio->WinGame();
    }
    GameDataController* data = GameDataController::Instance(GetScene());
    data->SaveStar(currentLevel);
    Context().store->SetInt(GameFacts::LevelKey(currentLevel + 1), 1);

    SetShown(winGameMenu, true);
    // A boss pays coins, not stars: its victory shows no empty star frames.
    for (engine::GameObject* star : {star1, star2, star3}) {
        if (star && star->Parent()) {
            SetShown(star->Parent(), currentLevel >= 0);
        }
    }
    if (auto* board = LevelScores::Instance()) {
        board->submitLevel(currentLevel);
    }
    ShowStar(data->StarInLevel());
}

void GameController::ShowStar(int stars) {
    if (stars >= 1 && stars <= 3) {
        StartSequence(StarSequence(stars));
    } else {
        SetShown(buttonsWin, true);
    }
}

void GameController::OneStar() {
    StartSequence(OneStarCo());
}

void GameController::TwoStars() {
    StartSequence(TwoStarCo());
}

void GameController::ThreeStars() {
    StartSequence(ThreeStarCo());
}

engine::Task GameController::OneStarCo() {
    return StarSequence(1);
}

engine::Task GameController::TwoStarCo() {
    return StarSequence(2);
}

engine::Task GameController::ThreeStarCo() {
    return StarSequence(3);
}

engine::Task GameController::StarSequence(int stars) {
    engine::GameObject* order[] = {star1, star2, star3};
    for (int i = 0; i < stars; ++i) {
        co_await engine::WaitSeconds(StarDelay);
        ShowStarObject(order[i]);
    }
    SetShown(buttonsWin, true);
}

void GameController::ShowStarObject(engine::GameObject* star) {
    if (!star) {
        return;
    }
    star->SetActive(true);
    StartSequence(ScaleObject(star));
    PlayStarParticle(star->GetTransform());
}

void GameController::SetLevelName(engine::UiText* levelText) {
    world = "World " + std::to_string(Context().store->GetInt(GameFacts::WorldKey, 1));
    if (levelText) {
        levelText->text = currentLevel < 0 ? "BOSS" : world + "-" + std::to_string(currentLevel);
    }
}

void GameController::BulletGun(const engine::Transform& tf) {
    PlayAt(bulletGun, tf);
}

void GameController::CoinSelectedParticle(const engine::Transform& tf) {
    if (!coinSelected) {
        return;
    }
    engine::GameObject* copy = Instantiate(coinSelected->Object(), tf.Position());
    if (!copy) {
        return;
    }
    if (auto* effect = copy->GetComponent<engine::ParticleSystem>()) {
        effect->Play();
    }
    Remove(*copy, PickupLife);
}

void GameController::PlayStarParticle(const engine::Transform& tf) {
    PlayAt(starwin1, tf);
    PlayAt(starwin2, tf);
}

void GameController::ResetToCheckPoint() {
    if (player && currentCheckpoint) {
        player->GetTransform().SetPosition(currentCheckpoint->GetTransform().Position());
    }
}

engine::Task GameController::ResetCo() {
    co_await engine::WaitSeconds(ResetDelay);
    Reset();
}

void GameController::Reset() {
    LoadScene("level" + std::to_string(currentLevel));
}

void GameController::LoadScene(const std::string& name) {
    if (loadingScreen) {
        loadingScreen->LoadLevel(name);
    } else if (Context().scenes) {
        // A scene without a loading screen still leaves; it just skips the overlay.
        Context().log.Warning("GameController: no loading screen in " + GetScene().Name() + "; loading " +
                              name + " directly");
        Context().scenes->Load(name);
    }
}

} // namespace game
