#include "game/level/GameDataController.hpp"

#include "engine/core/Scene.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiText.hpp"
#include "game/level/CoinPurse.hpp"
#include "game/level/LevelScores.hpp"
#include "game/rules/GameFacts.hpp"

#include <string>

namespace game {

GameDataController* GameDataController::instance = nullptr;

GameDataController* GameDataController::Instance(engine::Scene& scene) {
    if (instance) {
        return instance;
    }
    // A counters component that has not started yet is the scene's own; a second one would split
    // the coins between two copies.
    if (auto* existing = scene.FindObjectOfType<GameDataController>(true)) {
        instance = existing;
        return instance;
    }
    instance = scene.CreateObject("Game Data").AddComponent<GameDataController>();
    return instance;
}

void GameDataController::Fields(engine::FieldVisitor& v) {
    v.Field("txtBullet", txtBullet);
    v.Field("txtCoin", txtCoin);
}

void GameDataController::Start() {
    instance = this;
    Load();
    if (txtCoin) {
        txtCoin->text = std::to_string(coin);
    }
    if (txtBullet) {
        txtBullet->text = std::to_string(bullet);
    }
}

void GameDataController::OnDestroy() {
    // Only the registered controller clears the pointer; another copy being destroyed leaves it
    // intact.
    if (instance == this) {
        instance = nullptr;
    }
}

void GameDataController::Load() {
    if (loaded) {
        return;
    }
    loaded = true;
    engine::ProgressStore& store = *Context().store;
    bullet = store.GetInt(GameFacts::BulletKey, 0);
    coin = CoinPurse::Coins(store);
    coinAchievement = CoinPurse::Clamp(store.GetInt(GameFacts::CoinAchievementKey, 0));
    enemyKilled = store.GetInt(GameFacts::EnemyKilledKey, 0);
}

void GameDataController::UpdateData() {
    if (txtCoin) {
        txtCoin->text = std::to_string(coin);
    }
    if (txtBullet) {
        txtBullet->text = std::to_string(bullet);
    }
    engine::ProgressStore& store = *Context().store;
    store.SetInt(GameFacts::CoinKey, CoinPurse::Clamp(coin));
    store.SetInt(GameFacts::BulletKey, bullet);
}

void GameDataController::AddCoin(int coinAdd) {
    Load();
    coin = CoinPurse::Add(*Context().store, coinAdd);
    coinAchievement = CoinPurse::Clamp(static_cast<std::int64_t>(coinAchievement) + coinAdd);
    Context().store->SetInt(GameFacts::CoinAchievementKey, coinAchievement);
    UpdateData();
}

void GameDataController::SubCoin(int coinSub) {
    Load();
    coin = CoinPurse::Add(*Context().store, -static_cast<std::int64_t>(coinSub));
    UpdateData();
}

void GameDataController::AddBullet(int bulletAdd) {
    Load();
    bullet += bulletAdd;
    UpdateData();
}

void GameDataController::SubBullet(int bulletSub) {
    Load();
    bullet -= bulletSub;
    UpdateData();
}

void GameDataController::AddStarInLevel(int starAdd) {
    starsInLevel += starAdd;
}

void GameDataController::AddEnemyKill() {
    engine::ProgressStore& store = *Context().store;
    enemyKilled = store.GetInt(GameFacts::EnemyKilledKey, 0) + 1;
    store.SetInt(GameFacts::EnemyKilledKey, enemyKilled);
}

void GameDataController::SaveStar(int currentLevel) {
    engine::ProgressStore& store = *Context().store;
    const std::string levelKey = GameFacts::StarLevelKey(currentLevel);
    const int old = store.GetInt(levelKey, 0);
    world = store.GetInt(GameFacts::WorldKey, 1);
    const std::string worldKey = GameFacts::TotalStarsKey(world);
    totalStars = store.GetInt(worldKey, 0);
    int lifetime = store.GetInt(GameFacts::StarsAchievementKey, 0);
    if (old < starsInLevel) {
        store.SetInt(levelKey, starsInLevel);
        totalStars += starsInLevel - old;
        store.SetInt(worldKey, totalStars);
        lifetime += starsInLevel - old;
        store.SetInt(GameFacts::StarsAchievementKey, lifetime);
    }
    if (auto* board = LevelScores::Instance()) {
        board->submitStar(lifetime);
    }
}

} // namespace game
