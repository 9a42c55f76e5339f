#pragma once

#include "engine/core/Component.hpp"

#include <string>

namespace engine {
class UiText;
} // namespace engine

namespace game {

// One coin pack of the shop: the product it buys, the coins it grants and its labels. The product
// catalogue (the config's "products") holds the coins a pack shows and credits; the pack's own
// `coin` only stands in on screen where no catalogue is loaded, and the level check reports a pack
// whose `coin` disagrees with the catalogue or whose product the catalogue does not list.
class InAppItem : public engine::Component {
public:
    FERNHOP_COMPONENT(InAppItem)

    std::string iapName;
    int coin = 0;
    engine::UiText* coinText = nullptr;
    engine::UiText* priceText = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Start() override;
    void CheckPlacement(engine::PlacementCheck& check) const override;

    void ClickBuy();
    const std::string& Price() const { return price; }

private:
    engine::Task WaitForService();

    std::string price;
};

} // namespace game
