#pragma once

#include "engine/core/Component.hpp"

#include <string>

namespace game {

// A developer aid: while enabled, saves the last drawn frame as a numbered PNG into `folder`
// every `interval` seconds of real time, so a paused or slowed game still gets its pictures.
// Stops with a log line after `maxShots` pictures or at the first capture that fails.
// Switched on from the command line (--dev-screenshots DIR); no shipped scene holds it.
class DevScreenshots : public engine::Component {
public:
    FERNHOP_COMPONENT(DevScreenshots)

    std::string folder;
    float interval;
    int maxShots;

    DevScreenshots();

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    int Taken() const { return taken; }

private:
    void Stop(const std::string& why);

    double sinceLast = 0;
    int taken = 0;
};

} // namespace game
