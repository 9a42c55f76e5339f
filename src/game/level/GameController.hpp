#pragma once

#include "engine/core/Component.hpp"

#include <string>

namespace engine {
class BoxCollider;
class ParticleSystem;
class UiText;
} // namespace engine

namespace game {

class LoadingScreen;
class LevelHero;

// Runs one level scene: hearts, checkpoint, the continue offer and its countdown, game over,
// pause, victory with its stars, the way out of the level and the interstitial cadence. Its own
// solid box collider is the kill zone below the level.
class GameController : public engine::Component {
public:
    FERNHOP_COMPONENT(GameController)

    // The registered instance; when none is registered, a new object "GameController" carrying a
    // fresh controller is created in `scene` and handed out.
    static GameController* instance;
    static GameController* Instance(engine::Scene& scene);

    // The fields below are named as the level scenes set them; grouped by what they are for.

    // Which level this is: its number ("CurrentLevel"; negative for a boss) and its world's caption.
    int currentLevel = 1;
    std::string world;

    // The hero and the checkpoint he comes back to.
    LevelHero* player = nullptr;
    engine::GameObject* currentCheckpoint = nullptr;
    engine::GameObject* ramie = nullptr; // an object a respawn puts back a unit left of the checkpoint

    // Effects played where something happens: a shot, a coin, a heart, the victory's stars.
    engine::ParticleSystem* bulletGun = nullptr;
    engine::ParticleSystem* coinSelected = nullptr;
    engine::ParticleSystem* heartCollected = nullptr;
    engine::ParticleSystem* starwin1 = nullptr;
    engine::ParticleSystem* starwin2 = nullptr;

    // The HUD's hearts and the victory menu's stars.
    engine::GameObject* blood1 = nullptr;
    engine::GameObject* blood2 = nullptr;
    engine::GameObject* blood3 = nullptr;
    engine::GameObject* star1 = nullptr;
    engine::GameObject* star2 = nullptr;
    engine::GameObject* star3 = nullptr;

    // The menus over the level, their buttons and captions.
    engine::GameObject* pauseMenu = nullptr;
    engine::GameObject* gameOverMenu = nullptr;
    engine::GameObject* winGameMenu = nullptr;
    engine::GameObject* buttonsWin = nullptr;
    engine::GameObject* continueMenu = nullptr;
    engine::GameObject* buttonContinue = nullptr;
    engine::UiText* levelInWingame = nullptr;
    engine::UiText* levelInGameOver = nullptr;
    LoadingScreen* loadingScreen = nullptr;

    // The continue offer: its countdown in seconds and its caption.
    int timeContinue = 5;
    engine::UiText* continueTime = nullptr;

    // The interstitial cadence: levels played and the advert's interval.
    int turn = 0;
    int turnAds = 0;
    int showInterstitialInterval = 0;

    // Where the level stands: hearts left, and which of its ends is under way.
    int blood = 3;
    bool isGameOver = false;
    bool isCheckPoint = false;
    bool isContinue = false;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Start() override;
    void OnCollisionEnter(const engine::Contact& contact) override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnDestroy() override;

    int Blood() const { return blood; }
    void SetBlood(int value) { blood = value; }

    void PlayerBleed();
    void AddBlood(const engine::Transform& tf);
    void UpdateBlood();
    void CheckPointUnlock();
    void GameOver();
    void RespawnPlayer();
    void WinGame();
    void ShowStar(int stars);
    void Replay();
    void BackToMap();
    void NextLevel();
    void Pause();
    void Resume();
    void UseCoin();
    void WatchVideo();
    // The advert service showed nothing for the continue video (an error or no advert to show).
    void VideoNotShown();
    void CheckAds();
    void SetLevelName(engine::UiText* levelText);
    void BulletGun(const engine::Transform& tf);
    void CoinSelectedParticle(const engine::Transform& tf);
    void PlayStarParticle(const engine::Transform& tf);
    void OneStar();
    void TwoStars();
    void ThreeStars();
    void ResetToCheckPoint();
    void Reset();

    engine::Task RespawnPlayerCo();
    engine::Task ContinueCo();
    engine::Task GameOverCo();
    engine::Task OneStarCo();
    engine::Task TwoStarCo();
    engine::Task ThreeStarCo();
    engine::Task ScaleObject(engine::GameObject* obj);
    engine::Task ResetCo();

    // The scene a level number is played in, empty when the number names none.
    static std::string ReplaySceneName(int level);
    // The scene the victory menu's next button leads to, and the level stored for it.
    struct NextStep {
        std::string scene;
        int level = 0;
    };
    static NextStep NextLevelStep(int level);

private:
    void LoadScene(const std::string& name);
    void ShowStarObject(engine::GameObject* star);
    engine::Task StarSequence(int stars);

    engine::BoxCollider* killZone = nullptr;
    // Removes a template copy other than the hero that landed on the kill zone; true when it did.
    bool RemoveFallenCopy(engine::GameObject* other);
    // Once the level is won, a continue offer or game over still under way must not open its menu
    // over the victory menu.
    bool isWon = false;
    // The continue video covers the screen: its countdown holds until the video ends, so a video
    // watched to the end cannot lose the offer it was paying for.
    bool isWatchingVideo = false;
};

} // namespace game
