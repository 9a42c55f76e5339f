/*
 * Deliveries run in the order posted, from a list moved aside so that they can post more.
 */
#include "engine/services/EventQueue.hpp"

#include <utility>

namespace engine {

void EventQueue::Post(std::function<void()> delivery) {
    pending.push_back(std::move(delivery));
}

void EventQueue::DeliverPending() {
    auto due = std::move(pending);
    pending.clear();
    for (auto& delivery : due) {
        delivery();
    }
}

} // namespace engine
