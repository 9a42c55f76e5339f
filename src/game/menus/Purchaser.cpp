/*
 * Waits, frame by frame, until the purchase service is initialised, then copies its product list
 * once for later price look-ups.
 */
#include "game/menus/Purchaser.hpp"

#include "engine/services/Services.hpp"

namespace game {

Purchaser* Purchaser::instance = nullptr;

void Purchaser::Awake() {
    instance = this;
}

void Purchaser::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void Purchaser::Start() {
    StartSequence(WaitForService());
}

engine::Task Purchaser::WaitForService() {
    if (Context().services == nullptr) {
        co_return;
    }
    engine::PurchaseService& shop = Context().services->Purchases();
    while (!shop.IsInitialised()) {
        co_await engine::NextFrame();
    }
    // The list is filled before the flag is set, so Ready() never reports true while the copy is
    // still missing.
    allProduct = shop.Products();
    ready = true;
}

std::string Purchaser::GetPrice(std::string_view iapName) const {
    for (const engine::Product& p : allProduct) {
        if (p.name == iapName) {
            return p.priceText;
        }
    }
    return {};
}

} // namespace game
