#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class UiText;
}

namespace game {

// The numbers of one level run: coins, ammunition, stars of this level, lifetime coins and kills.
// Coins and ammunition reach the progress store and the HUD on every change; stars only on a win.
class GameDataController : public engine::Component {
public:
    FERNHOP_COMPONENT(GameDataController)

    // The registered instance; when none is registered, a new object "Game Data" carrying a fresh
    // counters component is created in `scene` and handed out.
    static GameDataController* instance;
    static GameDataController* Instance(engine::Scene& scene);

    int bullet = 0;
    int coin = 0;
    int starsInLevel = 0;
    int totalStars = 0;
    int world = 0;
    int coinAchievement = 0;
    int enemyKilled = 0;
    engine::UiText* txtBullet = nullptr;
    engine::UiText* txtCoin = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnDestroy() override;

    // Read-only views (a leading underscore before a capital is reserved in C++, so no "_Coin").
    int Bullet() const { return bullet; }
    int Coin() const { return coin; }
    int StarInLevel() const { return starsInLevel; }

    void AddCoin(int coinAdd);
    void SubCoin(int coinSub);
    void AddBullet(int bulletAdd);
    void SubBullet(int bulletSub);
    void AddStarInLevel(int starAdd);
    void AddEnemyKill();
    void SaveStar(int currentLevel);
    void UpdateData();

private:
    // Reads the stored counters once, on start or on the first change if that comes earlier.
    void Load();
    bool loaded = false;
};

} // namespace game
