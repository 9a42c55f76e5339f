#pragma once

#include <cstdint>

namespace engine {
class ProgressStore;
}

namespace game {

// The one keeper of the player's coin total ("Coin" in the progress store). Every path that earns,
// spends or shows coins goes through it, so the total always lies in 0 … 2^31 − 1: a gain past the
// top stops at the top, and a total stored out of range (an old store, a hand edit) reads as the
// nearest bound.
class CoinPurse {
public:
    static constexpr int MaxCoins = 2147483647;

    static int Coins(const engine::ProgressStore& store);
    // Adds `amount` (negative takes away, never below 0) and returns the new total.
    static int Add(engine::ProgressStore& store, std::int64_t amount);
    // Takes `price` when the total holds it; false, and nothing taken, when it does not.
    static bool Spend(engine::ProgressStore& store, int price);
    static bool CanPay(const engine::ProgressStore& store, int price);
    // A count of coins forced into 0 … 2^31 − 1.
    static int Clamp(std::int64_t total);
};

} // namespace game
