#pragma once

#include "engine/core/Log.hpp"
#include "engine/services/Vibration.hpp"

namespace engine {

// A computer cannot buzz: each vibration is a debug log line and a count.
class LocalVibration : public Vibration {
public:
    explicit LocalVibration(Log& logTo) : log(logTo) {}

    void Vibrate() override {
        ++count;
        log.Debug("vibrate");
    }
    int Count() const override { return count; }

private:
    Log& log;
    int count = 0;
};

} // namespace engine
