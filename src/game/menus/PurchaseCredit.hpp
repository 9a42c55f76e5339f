#pragma once

#include <string>

namespace engine {
struct EngineContext;
} // namespace engine

namespace game {

// The one place bought coins are credited. Installed once when the game starts, it lives as long
// as the purchase service, so a purchase that completes after the shop closed, or after its scene
// went, is still paid, and exactly once: with the coins the config's catalogue gives the product,
// however many packs on screen name it. A failed purchase only writes "Purchase Failed " and the
// product's name to the debug log.
class PurchaseCredit {
public:
    static void Install(engine::EngineContext& context);
    // What a completed purchase of `productName` does.
    static void Credit(engine::EngineContext& context, const std::string& productName);
};

} // namespace game
