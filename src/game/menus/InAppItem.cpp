#include "game/menus/InAppItem.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/services/GameConfig.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/UiText.hpp"
#include "game/level/AudioController.hpp"
#include "game/menus/Purchaser.hpp"

namespace game {

void InAppItem::Fields(engine::FieldVisitor& v) {
    v.Field("iapName", iapName);
    v.Field("coin", coin);
    v.Field("coinText", coinText);
    v.Field("priceText", priceText);
}

void InAppItem::Methods(engine::MethodList& m) {
    m.Add("ClickBuy", [this] { ClickBuy(); });
}

void InAppItem::Start() {
    if (const engine::GameConfig* config = Context().config) {
        if (const engine::Product* product = config->FindProduct(iapName)) {
            coin = product->coins;
        }
    }
    if (coinText != nullptr) {
        coinText->text = std::to_string(coin);
    }
    StartSequence(WaitForService());
}

void InAppItem::CheckPlacement(engine::PlacementCheck& check) const {
    const engine::GameConfig* config = Context().config;
    if (config == nullptr) {
        return;
    }
    const engine::Product* product = config->FindProduct(iapName);
    if (product == nullptr) {
        check.Problem(Object(), "iapName", "'" + iapName + "' is no product of the catalogue in config.json");
    } else if (coin != product->coins) {
        check.Problem(Object(), "coin",
                      std::to_string(coin) + " disagrees with the catalogue's " +
                          std::to_string(product->coins) + " coins for '" + iapName +
                          "' in config.json, which is what the pack credits");
    }
}

engine::Task InAppItem::WaitForService() {
    if (Context().services == nullptr) {
        co_return;
    }
    engine::PurchaseService& shop = Context().services->Purchases();
    // With a Purchaser instance set, both it and the service must be ready; without one the
    // service alone decides. The instance is looked up again each frame, so one that appears or
    // goes during the wait is taken into account.
    while (!shop.IsInitialised() || (Purchaser::instance != nullptr && !Purchaser::instance->Ready())) {
        co_await engine::NextFrame();
    }
    price = Purchaser::instance != nullptr ? Purchaser::instance->GetPrice(iapName) : shop.PriceOf(iapName);
    // The player sees what the store will charge, not a price the scene was drawn with.
    if (priceText != nullptr && !price.empty()) {
        priceText->text = price;
    }
}

void InAppItem::ClickBuy() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->ButtonClick();
    }
    if (Context().services != nullptr) {
        Context().services->Purchases().Purchase(iapName);
    }
}

} // namespace game
