#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

// The game-services leaderboard service. Completion callbacks run from Update, on the main thread.
class LeaderboardService {
public:
    using ResultCallback = std::function<void(bool succeeded)>;

    virtual ~LeaderboardService() = default;

    virtual void Authenticate(ResultCallback done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void ReportScore(std::string_view boardId, std::int64_t value, ResultCallback done = {}) = 0;
    virtual void ShowLeaderboards() = 0;
    virtual void Update(double unscaledSeconds) = 0;
    // The name a leaderboard screen shows for a board instead of its identifier, where it has one.
    virtual void SetBoardTitle(std::string_view /*boardId*/, std::string_view /*title*/) {}
};

} // namespace engine
