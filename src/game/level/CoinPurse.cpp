#include "game/level/CoinPurse.hpp"

#include "engine/store/ProgressStore.hpp"
#include "game/rules/GameFacts.hpp"

#include <algorithm>

namespace game {

int CoinPurse::Clamp(std::int64_t total) {
    return static_cast<int>(std::clamp<std::int64_t>(total, 0, MaxCoins));
}

int CoinPurse::Coins(const engine::ProgressStore& store) {
    return Clamp(store.GetInt(GameFacts::CoinKey, 0));
}

int CoinPurse::Add(engine::ProgressStore& store, std::int64_t amount) {
    const int total = Clamp(static_cast<std::int64_t>(Coins(store)) + amount);
    store.SetInt(GameFacts::CoinKey, total);
    return total;
}

bool CoinPurse::CanPay(const engine::ProgressStore& store, int price) {
    return price >= 0 && Coins(store) >= price;
}

bool CoinPurse::Spend(engine::ProgressStore& store, int price) {
    if (!CanPay(store, price)) {
        return false;
    }
    Add(store, -static_cast<std::int64_t>(price));
    return true;
}

} // namespace game
