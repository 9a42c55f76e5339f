#pragma once

#include "engine/services/Event.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One buyable product of the catalogue, as the config names it.
struct Product {
    std::string name;
    std::string priceText;
    int coins = 0; // what one purchase credits
};

// The in-app purchase service. Outcomes arrive as events from Update, on the main thread.
class PurchaseService {
public:
    virtual ~PurchaseService() = default;

    virtual bool IsInitialised() const = 0;
    virtual const std::vector<Product>& Products() const = 0;
    // Ends in onPurchaseCompleted or onPurchaseFailed with the same name.
    virtual void Purchase(std::string_view productName) = 0;
    virtual void Update(double unscaledSeconds) = 0;

    // The price text of the named product, empty when the catalogue has none of that name.
    std::string PriceOf(std::string_view productName) const;
    bool HasProduct(std::string_view productName) const;

    Event<std::string> onPurchaseCompleted;
    // The product's name and why the purchase did not happen.
    Event<std::string, std::string> onPurchaseFailed;
};

} // namespace engine
