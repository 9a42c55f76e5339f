/*
 * Turns purchase events into coins. Install hooks listeners onto the purchase service, and a
 * completed purchase runs Credit, which looks the product up in the config, raises the stored
 * total and then refreshes the map's coin display if the active scene has a map.
 */
#include "game/menus/PurchaseCredit.hpp"

#include "engine/core/Scene.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/services/GameConfig.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/menus/LevelManager.hpp"
#include "game/menus/ShopManager.hpp"

namespace game {

void PurchaseCredit::Install(engine::EngineContext& context) {
    if (context.services == nullptr) {
        return;
    }
    // The listeners run long after this call returns, so they capture a pointer to the context,
    // which has to outlive them.
    engine::EngineContext* ctx = &context;
    engine::PurchaseService& shop = context.services->Purchases();
    shop.onPurchaseCompleted.Subscribe([ctx](const std::string& name) { Credit(*ctx, name); });
    shop.onPurchaseFailed.Subscribe(
        [ctx](const std::string& name, const std::string&) { ctx->log.Debug("Purchase Failed " + name); });
}

void PurchaseCredit::Credit(engine::EngineContext& context, const std::string& productName) {
    const engine::Product* product =
        context.config != nullptr ? context.config->FindProduct(productName) : nullptr;
    if (product == nullptr || product->coins <= 0 || context.store == nullptr) {
        context.log.Debug("purchase of '" + productName + "' completed, but the catalogue gives it no coins");
        return;
    }
    // A live shop adds the coins itself so that its label changes too; without one, only the store
    // is written.
    if (ShopManager* shop = ShopManager::instance) {
        shop->AddCoins(product->coins);
    } else {
        ShopManager::AddCoinsTo(*context.store, product->coins);
    }
    engine::Scene* scene = context.scenes != nullptr ? context.scenes->Active() : nullptr;
    if (LevelManager* map = scene != nullptr ? scene->FindObjectOfType<LevelManager>() : nullptr) {
        map->LoadCoin();
    }
}

} // namespace game
