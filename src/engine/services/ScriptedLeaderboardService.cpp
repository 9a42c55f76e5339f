#include "engine/services/ScriptedLeaderboardService.hpp"

#include <utility>

namespace engine {

void ScriptedLeaderboardService::Authenticate(ResultCallback done) {
    const bool ok = script.leaderboardAuth == ServiceScript::Result::Ok;
    ++signIns;
    refusedSignIns += ok ? 0 : 1;
    queue.Post([this, ok, done = std::move(done)] {
        authenticated = authenticated || ok;
        if (done) {
            done(ok);
        }
    });
}

void ScriptedLeaderboardService::ReportScore(std::string_view boardId, std::int64_t value,
                                             ResultCallback done) {
    const bool ok = script.leaderboardReport == ServiceScript::Result::Ok;
    reports.push_back({std::string(boardId), value, ok});
    if (done) {
        queue.Post([ok, done = std::move(done)] { done(ok); });
    }
}

void ScriptedLeaderboardService::Update(double) {
    queue.DeliverPending();
}

} // namespace engine
