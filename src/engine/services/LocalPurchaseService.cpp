/*
 * Holds at most one purchase between Purchase and the player's answer. A known name fills the
 * pending slot and queues nothing; Confirm or Cancel empties the slot and queues the outcome.
 * Listeners hear of outcomes, early failures included, once Update delivers the queue.
 */
#include "engine/services/LocalPurchaseService.hpp"

namespace engine {

void LocalPurchaseService::Purchase(std::string_view productName) {
    std::string name(productName);
    const auto fail = [&](std::string reason) {
        log.Info("purchases: " + name + " failed: " + reason);
        queue.Post([this, name, reason] { onPurchaseFailed.Emit(name, reason); });
    };
    // Checked before the catalogue, so while a purchase waits even an unknown name fails with this
    // reason and the waiting one is untouched.
    if (pending) {
        fail("another purchase is waiting for confirmation");
        return;
    }
    for (const auto& product : catalogue) {
        if (product.name == name) {
            pending = product;
            log.Info("purchases: confirm " + name + " for " + product.priceText);
            return;
        }
    }
    fail("unknown product");
}

void LocalPurchaseService::Update(double) {
    queue.DeliverPending();
}

void LocalPurchaseService::Confirm() {
    if (!pending) {
        return;
    }
    // Copied out first, since reset() destroys the product that holds the name.
    std::string name = pending->name;
    pending.reset();
    log.Info("purchases: " + name + " bought");
    queue.Post([this, name] { onPurchaseCompleted.Emit(name); });
}

void LocalPurchaseService::Cancel() {
    if (!pending) {
        return;
    }
    std::string name = pending->name;
    pending.reset();
    log.Info("purchases: " + name + " cancelled");
    queue.Post([this, name] { onPurchaseFailed.Emit(name, "cancelled"); });
}

} // namespace engine
