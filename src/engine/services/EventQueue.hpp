#pragma once

#include <functional>
#include <vector>

namespace engine {

// Holds a service's outcomes until the app's next per-frame update, so that game code never sees
// an event from inside the call that caused it, as with the services on a phone.
class EventQueue {
public:
    void Post(std::function<void()> delivery);
    // Runs what was posted before this call; anything posted meanwhile waits for the next one.
    void DeliverPending();
    bool Empty() const { return pending.empty(); }

private:
    std::vector<std::function<void()>> pending;
};

} // namespace engine
