#pragma once

#include "engine/core/Log.hpp"
#include "engine/services/EventQueue.hpp"
#include "engine/services/PurchaseService.hpp"

#include <optional>

namespace engine {

// Purchases a player at the computer confirms by hand: a purchase waits until the UI's
// confirmation panel calls Confirm() or Cancel(). No money changes hands.
class LocalPurchaseService : public PurchaseService {
public:
    LocalPurchaseService(std::vector<Product> products, Log& logTo)
        : catalogue(std::move(products)), log(logTo) {}

    bool IsInitialised() const override { return true; }
    const std::vector<Product>& Products() const override { return catalogue; }
    // Only one purchase waits at a time; another one meanwhile fails.
    void Purchase(std::string_view productName) override;
    void Update(double unscaledSeconds) override;

    // The product awaiting confirmation, if any.
    const std::optional<Product>& PendingPurchase() const { return pending; }
    void Confirm();
    void Cancel();

private:
    std::vector<Product> catalogue;
    Log& log;
    EventQueue queue;
    std::optional<Product> pending;
};

} // namespace engine
