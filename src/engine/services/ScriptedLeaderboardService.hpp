#pragma once

#include "engine/services/EventQueue.hpp"
#include "engine/services/LeaderboardService.hpp"
#include "engine/services/ServiceScript.hpp"

#include <string>
#include <vector>

namespace engine {

// Headless leaderboards: sign-in and reports succeed or fail as the script says; every report
// is recorded, whatever its outcome, for tests to read.
class ScriptedLeaderboardService : public LeaderboardService {
public:
    struct Report {
        std::string boardId;
        std::int64_t value = 0;
        bool accepted = true; // what the script answered
    };

    explicit ScriptedLeaderboardService(const ServiceScript& outcomes) : script(outcomes) {}

    void Authenticate(ResultCallback done) override;
    bool IsAuthenticated() const override { return authenticated; }
    void ReportScore(std::string_view boardId, std::int64_t value, ResultCallback done = {}) override;
    void ShowLeaderboards() override { ++screensShown; }
    void Update(double unscaledSeconds) override;

    const std::vector<Report>& Reports() const { return reports; }
    // Sign-ins asked for, and how many the script refused.
    int SignIns() const { return signIns; }
    int RefusedSignIns() const { return refusedSignIns; }
    int ScreensShown() const { return screensShown; }

private:
    const ServiceScript& script;
    EventQueue queue;
    bool authenticated = false;
    std::vector<Report> reports;
    int screensShown = 0;
    int signIns = 0;
    int refusedSignIns = 0;
};

} // namespace engine
