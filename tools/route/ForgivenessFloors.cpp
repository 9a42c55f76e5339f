#include "ForgivenessFloors.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

namespace route {

const ForgivenessFloors::Floors& ForgivenessFloors::Shipped() {
    // Win fractions at ±3 frames: each world may ask more of the player's timing than the one before.
    static const Floors floors{
        {{1, 0.8}, {2, 0.6}, {3, 0.4}},
        0.5,  // each boss
        0.2,  // every stage
        0.05, // later half over earlier half, in win fraction
    };
    return floors;
}

double ForgivenessFloors::Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::vector<std::string> ForgivenessFloors::Check(const std::vector<StageReport>& stages,
                                                  const Floors& floors) {
    std::vector<std::string> failures;
    char line[200];
    std::map<int, std::vector<const StageReport*>> levelsOf; // world → its levels, in level order
    for (const StageReport& s : stages) {
        if (s.WinFraction() < floors.stageFloor) {
            std::snprintf(line, sizeof line,
                          "%s wins %.2f of its copies, below the floor of %.2f for any stage",
                          s.scene.c_str(), s.WinFraction(), floors.stageFloor);
            failures.emplace_back(line);
        }
        if (s.number < 0 && s.WinFraction() < floors.bossFloor) {
            std::snprintf(line, sizeof line, "%s wins %.2f of its copies, below the boss floor of %.2f",
                          s.scene.c_str(), s.WinFraction(), floors.bossFloor);
            failures.emplace_back(line);
        }
        if (s.number > 0) {
            levelsOf[s.World()].push_back(&s);
        }
    }
    for (auto& [world, levels] : levelsOf) {
        std::sort(levels.begin(), levels.end(),
                  [](const StageReport* a, const StageReport* b) { return a->number < b->number; });
        std::vector<double> fractions;
        for (const StageReport* s : levels) {
            fractions.push_back(s->WinFraction());
        }
        const int w = world;
        auto floor = std::find_if(floors.worlds.begin(), floors.worlds.end(),
                                  [w](const World& f) { return f.world == w; });
        const double median = Median(fractions);
        if (floor != floors.worlds.end() && median < floor->medianFloor) {
            std::snprintf(line, sizeof line,
                          "world %d: the median win fraction of its levels is %.2f, below %.2f", world,
                          median, floor->medianFloor);
            failures.emplace_back(line);
        }
        // An odd middle level belongs to neither half.
        const std::size_t half = fractions.size() / 2;
        if (half == 0) {
            continue;
        }
        double early = 0;
        double late = 0;
        for (std::size_t i = 0; i < half; ++i) {
            early += fractions[i];
            late += fractions[fractions.size() - 1 - i];
        }
        early /= static_cast<double>(half);
        late /= static_cast<double>(half);
        if (late > early + floors.curveTolerance) {
            std::snprintf(
                line, sizeof line,
                "world %d: its later levels are more forgiving (mean %.2f) than its earlier ones (%.2f)",
                world, late, early);
            failures.emplace_back(line);
        }
    }
    return failures;
}

} // namespace route
