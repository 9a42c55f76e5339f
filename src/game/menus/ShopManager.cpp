#include "game/menus/ShopManager.hpp"

#include "engine/core/Scene.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiText.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/CoinPurse.hpp"
#include "game/menus/LevelManager.hpp"
#include "game/menus/StorePage.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

ShopManager* ShopManager::instance = nullptr;

void ShopManager::Fields(engine::FieldVisitor& v) {
    v.Field("shopMenu", shopMenu);
    v.Field("coinText", coinText);
    v.Field("listPriceText", listPriceText);
}

void ShopManager::Methods(engine::MethodList& m) {
    m.Add("ShopClick", [this] { ShopClick(); });
    m.Add("CancelClick", [this] { CancelClick(); });
    m.AddInt("AddCoins", [this](int coins) { AddCoins(coins); });
    m.Add("RateGame", [this] { RateGame(); });
}

void ShopManager::Awake() {
    instance = this;
}

void ShopManager::OnDestroy() {
    // Another shop may already have replaced this one in its Awake; clearing the pointer
    // regardless would lose that newer shop.
    if (instance == this) {
        instance = nullptr;
    }
}

void ShopManager::ShowCoins() {
    if (coinText != nullptr) {
        coinText->text = std::to_string(Context().store != nullptr ? CoinPurse::Coins(*Context().store) : 0);
    }
}

void ShopManager::ShopClick() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->ButtonClick();
    }
    if (shopMenu != nullptr) {
        shopMenu->SetActive(true);
    }
    ShowCoins();
}

void ShopManager::CancelClick() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->ButtonClick();
    }
    if (shopMenu != nullptr) {
        shopMenu->SetActive(false);
    }
    // The map has its own coin display, which is told to reload now that the shop may have changed
    // the total.
    if (LevelManager* map = GetScene().FindObjectOfType<LevelManager>()) {
        map->LoadCoin();
    }
}

int ShopManager::AddCoinsTo(engine::ProgressStore& store, int coinAdd) {
    return CoinPurse::Add(store, coinAdd);
}

void ShopManager::AddCoins(int coinAdd) {
    if (Context().store == nullptr) {
        return;
    }
    int total = AddCoinsTo(*Context().store, coinAdd);
    if (coinText != nullptr) {
        coinText->text = std::to_string(total);
    }
}

void ShopManager::LoadPrice(const std::vector<std::string>& listPrice) {
    // Prices and labels pair up by index, and the shorter list ends the loop; an entry without an
    // object or a text component is skipped.
    for (std::size_t i = 0; i < listPrice.size() && i < listPriceText.size(); ++i) {
        if (auto* label =
                listPriceText[i] != nullptr ? listPriceText[i]->GetComponent<engine::UiText>() : nullptr) {
            label->text = listPrice[i];
        }
    }
}

void ShopManager::RateGame() {
    OpenStorePage(Context());
}

} // namespace game
