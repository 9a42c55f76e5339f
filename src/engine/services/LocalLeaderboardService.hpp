#pragma once

#include "engine/core/Log.hpp"
#include "engine/services/EventQueue.hpp"
#include "engine/services/LeaderboardService.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Leaderboards kept on this computer: the local player's best score on each board, in the SQLite
// file leaderboard.db in the data folder. The player is always signed in. ShowLeaderboards opens
// a screen that the UI draws from Boards() and Scores() and closes with CloseLeaderboards().
class LocalLeaderboardService : public LeaderboardService {
public:
    struct Score {
        std::string player;
        std::int64_t value = 0;
        std::int64_t updatedUnixSeconds = 0;
    };

    // Never fails: if the file cannot be opened or is not a leaderboard file, the scores are kept
    // in memory for this run and the log says why.
    static std::unique_ptr<LocalLeaderboardService> Open(const std::filesystem::path& dataFolder, Log& log);

    ~LocalLeaderboardService() override;
    LocalLeaderboardService(const LocalLeaderboardService&) = delete;
    LocalLeaderboardService& operator=(const LocalLeaderboardService&) = delete;

    void Authenticate(ResultCallback done) override;
    bool IsAuthenticated() const override { return true; }
    // Keeps the value only if it beats the board's best so far.
    void ReportScore(std::string_view boardId, std::int64_t value, ResultCallback done = {}) override;
    void ShowLeaderboards() override;
    void Update(double unscaledSeconds) override;

    void SetBoardTitle(std::string_view boardId, std::string_view title) override {
        titles[std::string(boardId)] = std::string(title);
    }
    // The title given for the board, or its identifier.
    std::string BoardTitle(const std::string& boardId) const {
        auto it = titles.find(boardId);
        return it != titles.end() ? it->second : boardId;
    }

    bool IsScreenOpen() const { return screenOpen; }
    void CloseLeaderboards() { screenOpen = false; }

    // Every board with a score, sorted by identifier.
    std::vector<std::string> Boards() const;
    // The board's scores, best first; empty for a board nobody reported to.
    std::vector<Score> Scores(std::string_view boardId) const;

    bool IsPersistent() const { return persistent; }
    const std::filesystem::path& Path() const { return path; }

private:
    LocalLeaderboardService(Log& logTo, std::filesystem::path file, sqlite3* open, bool onDisk);
    // Returns an empty string on success, else the reason.
    std::string Prepare();

    Log& log;
    std::filesystem::path path;
    sqlite3* connection;
    bool persistent;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* selectBoard = nullptr;
    sqlite3_stmt* selectBoards = nullptr;
    EventQueue queue;
    bool screenOpen = false;
    std::map<std::string, std::string> titles;
};

} // namespace engine
