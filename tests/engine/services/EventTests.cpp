/*
 * Pins down what happens when handlers or queued calls change the list they are being delivered
 * from: removals apply at once, additions wait for the next delivery.
 */
#include "engine/services/Event.hpp"
#include "engine/services/EventQueue.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(EventTest, HandlerRemovedDuringDeliveryIsNotCalled) {
    Event<int> event;
    std::vector<std::string> calls;
    // Captured by reference because the token exists only after the first handler is subscribed.
    // The second Emit unsubscribes it again, which must do nothing, and runs just the "late" added
    // during the first.
    Event<int>::Token second = 0;
    event.Subscribe([&](int value) {
        calls.push_back("first " + std::to_string(value));
        event.Unsubscribe(second);
        event.Subscribe([&](int) { calls.push_back("late"); });
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });

    event.Emit(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    event.Emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "late"}));
}

TEST(EventQueueTest, PostsMadeDuringDeliveryWaitForTheNextOne) {
    EventQueue queue;
    std::vector<int> order;
    queue.Post([&] {
        order.push_back(1);
        queue.Post([&] { order.push_back(3); });
    });
    queue.Post([&] { order.push_back(2); });
    queue.DeliverPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    queue.DeliverPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.Empty());
}

} // namespace
} // namespace engine
