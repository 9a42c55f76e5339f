/*
 * Looks products up in the list that the derived service returns from Products(), by exact,
 * case-sensitive name.
 */
#include "engine/services/PurchaseService.hpp"

namespace engine {

std::string PurchaseService::PriceOf(std::string_view productName) const {
    for (const auto& product : Products()) {
        if (product.name == productName) {
            return product.priceText;
        }
    }
    // A listed product may have an empty price text too, so use HasProduct to test for presence.
    return {};
}

bool PurchaseService::HasProduct(std::string_view productName) const {
    for (const auto& product : Products()) {
        if (product.name == productName) {
            return true;
        }
    }
    return false;
}

} // namespace engine
