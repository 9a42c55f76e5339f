#pragma once

#include "engine/core/Component.hpp"
#include "engine/services/PurchaseService.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace game {

// Holds the purchase service's products once the service is ready, and answers price look-ups.
class Purchaser : public engine::Component {
public:
    FERNHOP_COMPONENT(Purchaser)

    // The purchaser of the current scene; null once its scene is gone.
    static Purchaser* instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The price text of the first product of that name; empty when there is none (or none yet).
    std::string GetPrice(std::string_view iapName) const;
    bool Ready() const { return ready; }

private:
    engine::Task WaitForService();

    std::vector<engine::Product> allProduct;
    bool ready = false;
};

} // namespace game
