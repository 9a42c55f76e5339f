#pragma once

#include "engine/services/Vibration.hpp"

namespace engine {

// Headless: counts the buzzes.
class ScriptedVibration : public Vibration {
public:
    void Vibrate() override { ++count; }
    int Count() const override { return count; }

private:
    int count = 0;
};

} // namespace engine
