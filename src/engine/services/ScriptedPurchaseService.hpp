#pragma once

#include "engine/services/EventQueue.hpp"
#include "engine/services/PurchaseService.hpp"
#include "engine/services/ServiceScript.hpp"

namespace engine {

// Headless purchases: each purchase of a listed product ends as the script says, at the next
// Update; a product the catalogue does not list always fails.
class ScriptedPurchaseService : public PurchaseService {
public:
    ScriptedPurchaseService(const ServiceScript& outcomes, std::vector<Product> products)
        : script(outcomes), catalogue(std::move(products)) {}

    bool IsInitialised() const override { return true; }
    const std::vector<Product>& Products() const override { return catalogue; }
    void Purchase(std::string_view productName) override;
    void Update(double unscaledSeconds) override;

    // Every product name asked for, in order.
    const std::vector<std::string>& Requests() const { return requests; }

private:
    const ServiceScript& script;
    std::vector<Product> catalogue;
    EventQueue queue;
    std::vector<std::string> requests;
};

} // namespace engine
