#pragma once

#include "engine/core/Component.hpp"

#include <string>
#include <vector>

namespace engine {
class ProgressStore;
class UiText;
} // namespace engine

namespace game {

// The shop panel over a menu scene: its coin label, the price labels and the credit of bought
// coins. The credit itself comes from PurchaseCredit, which outlives this panel and its scene.
class ShopManager : public engine::Component {
public:
    FERNHOP_COMPONENT(ShopManager)

    // The shop of the current scene; null once its scene is gone.
    static ShopManager* instance;

    engine::GameObject* shopMenu = nullptr;
    engine::UiText* coinText = nullptr;
    std::vector<engine::GameObject*> listPriceText;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Awake() override;
    void OnDestroy() override;

    void ShopClick();
    void CancelClick();
    // Adds bought coins to "Coin" at once and shows the new total.
    void AddCoins(int coinAdd);
    void LoadPrice(const std::vector<std::string>& listPrice);
    void RateGame();

    // "Coin" + `coinAdd`, held within the 32-bit range; returns the new total.
    static int AddCoinsTo(engine::ProgressStore& store, int coinAdd);

private:
    void ShowCoins();
};

} // namespace game
