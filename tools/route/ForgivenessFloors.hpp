#pragma once

#include "Forgiveness.hpp"

#include <string>
#include <vector>

namespace route {

// The least forgiveness the stages must show, and the check that they do. The floors are one table in
// ForgivenessFloors.cpp.
class ForgivenessFloors {
public:
    struct World {
        int world = 0;
        double medianFloor = 0; // the median win fraction of the world's levels
    };
    struct Floors {
        std::vector<World> worlds;
        double bossFloor = 0;  // each boss arena
        double stageFloor = 0; // every stage
        // Within a world, the mean of the later half of its levels may exceed the earlier half's by this
        // much (the measurement's noise) and no more: the curve must not turn easier.
        double curveTolerance = 0;
    };
    static const Floors& Shipped();

    // One line per floor a set of stages falls below; empty when all hold.
    static std::vector<std::string> Check(const std::vector<StageReport>& stages, const Floors& floors);
    static double Median(std::vector<double> values);
};

} // namespace route
