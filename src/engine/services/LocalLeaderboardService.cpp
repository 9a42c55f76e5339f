/*
 * Keeps one best score per board in an SQLite table, on disk if possible and otherwise in memory.
 * Open picks the database and has Prepare compile three statements, which the other methods reuse:
 * each use binds, steps and then resets its statement. Database work happens inside the call,
 * while completion callbacks go through the queue and run from Update.
 */
#include "engine/services/LocalLeaderboardService.hpp"

#include <sqlite3.h>

#include <chrono>
#include <system_error>
#include <utility>

namespace engine {

namespace {

constexpr int BusyTimeout = 2000;             // ms to wait for another process holding the file
constexpr std::size_t MaxBoardIdLength = 256; // characters; longer identifiers are refused
constexpr const char* FileName = "leaderboard.db";
constexpr const char* LocalPlayerName = "You";

constexpr const char* Schema = "CREATE TABLE IF NOT EXISTS best_scores ("
                               " board TEXT PRIMARY KEY NOT NULL,"
                               " value INTEGER NOT NULL,"
                               " updated INTEGER NOT NULL)";
// Keeps the higher score: with 120 stored, 90 changes nothing and 150 replaces both value and
// time. An equal score keeps the earlier time.
constexpr const char* UpsertSql =
    "INSERT INTO best_scores (board, value, updated) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (board) DO UPDATE SET value = excluded.value, updated = excluded.updated"
    " WHERE excluded.value > best_scores.value";
// The board is the primary key, so this yields one row at most.
constexpr const char* SelectBoardSql =
    "SELECT value, updated FROM best_scores WHERE board = ?1 ORDER BY value DESC";
constexpr const char* SelectBoardsSql = "SELECT board FROM best_scores ORDER BY board";

// SQLite leaves the connection null when it cannot allocate one, hence the fixed text.
std::string ErrorOf(sqlite3* connection) {
    return connection ? sqlite3_errmsg(connection) : "out of memory";
}

// Opens the file and makes sure it holds (or can hold) the scores table. Null and a reason on failure.
sqlite3* OpenFile(const std::filesystem::path& file, std::string& problem) {
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        problem = ErrorOf(connection);
        // A failed open can still hand back a connection that has to be closed. Its message is
        // copied first, because it belongs to the connection.
        sqlite3_close(connection);
        return nullptr;
    }
    sqlite3_busy_timeout(connection, BusyTimeout);
    char* message = nullptr;
    // SQLite reads the file lazily, so a file that is not a database tends to be found out here
    // rather than on opening.
    if (sqlite3_exec(connection, Schema, nullptr, nullptr, &message) != SQLITE_OK) {
        problem = message ? message : ErrorOf(connection);
        sqlite3_free(message);
        sqlite3_close(connection);
        return nullptr;
    }
    return connection;
}

std::int64_t NowUnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::unique_ptr<LocalLeaderboardService>
LocalLeaderboardService::Open(const std::filesystem::path& dataFolder, Log& log) {
    const std::filesystem::path file = dataFolder / FileName;
    std::string problem;
    std::error_code ignored;
    // A failure here is not examined, because opening the file then fails and gives the reason to
    // log.
    std::filesystem::create_directories(dataFolder, ignored);
    if (sqlite3* connection = OpenFile(file, problem)) {
        std::unique_ptr<LocalLeaderboardService> service(
            new LocalLeaderboardService(log, file, connection, true));
        // The service already owns the connection, so if this fails, leaving the block closes the
        // file before the fallback opens.
        problem = service->Prepare();
        if (problem.empty()) {
            return service;
        }
    }
    log.Error("leaderboards: cannot use \"" + file.string() + "\" (" + problem +
              "); scores are kept in memory for this run only");
    std::string memoryProblem;
    // The connection may be null even here. Prepare then reports it, and the service is returned
    // all the same, so callers get an object in every case.
    sqlite3* memory = OpenFile(":memory:", memoryProblem);
    std::unique_ptr<LocalLeaderboardService> service(new LocalLeaderboardService(log, {}, memory, false));
    if (const std::string prepareProblem = service->Prepare(); !prepareProblem.empty()) {
        log.Error("leaderboards: in-memory scores unavailable (" + prepareProblem + ")");
    }
    return service;
}

LocalLeaderboardService::LocalLeaderboardService(Log& logTo, std::filesystem::path file, sqlite3* open,
                                                 bool onDisk)
    : log(logTo), path(std::move(file)), connection(open), persistent(onDisk) {}

LocalLeaderboardService::~LocalLeaderboardService() {
    // Statements go before the connection, since sqlite3_close refuses to close while any are
    // left. Null is accepted by both calls.
    sqlite3_finalize(upsert);
    sqlite3_finalize(selectBoard);
    sqlite3_finalize(selectBoards);
    sqlite3_close(connection);
}

// Returns an empty string on success, otherwise the reason for the first statement that failed.
std::string LocalLeaderboardService::Prepare() {
    if (!connection) {
        return "no database connection";
    }
    const auto prepare = [this](const char* sql, sqlite3_stmt*& statement) {
        return sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) ==
               SQLITE_OK;
    };
    if (!prepare(UpsertSql, upsert) || !prepare(SelectBoardSql, selectBoard) ||
        !prepare(SelectBoardsSql, selectBoards)) {
        return ErrorOf(connection);
    }
    return {};
}

void LocalLeaderboardService::Authenticate(ResultCallback done) {
    if (done) {
        // Signing in locally succeeds at once, but the callback still waits for the next Update.
        queue.Post([done = std::move(done)] { done(true); });
    }
}

// `done` receives false for a refused identifier, a missing statement or a failed write. A score
// below the stored best counts as success.
void LocalLeaderboardService::ReportScore(std::string_view boardId, std::int64_t value, ResultCallback done) {
    bool ok = false;
    if (boardId.empty() || boardId.size() > MaxBoardIdLength) {
        log.Warning("leaderboards: refused a score for a board identifier of " +
                    std::to_string(boardId.size()) + " characters");
    } else if (upsert) {
        // The length check above keeps the narrowing to int in range. SQLITE_TRANSIENT makes
        // SQLite copy the text, so the binding does not depend on the caller's buffer.
        sqlite3_bind_text(upsert, 1, boardId.data(), static_cast<int>(boardId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(upsert, 2, value);
        sqlite3_bind_int64(upsert, 3, NowUnixSeconds());
        // An upsert returns no rows, so SQLITE_DONE is the success code whether or not the stored
        // score changed.
        ok = sqlite3_step(upsert) == SQLITE_DONE;
        if (!ok) {
            log.Error("leaderboards: could not save a score for \"" + std::string(boardId) +
                      "\": " + ErrorOf(connection));
        }
        // The statement must be reset before it can be bound again, and resetting keeps the
        // bindings, so they are cleared separately.
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
    }
    if (done) {
        queue.Post([ok, done = std::move(done)] { done(ok); });
    }
}

void LocalLeaderboardService::ShowLeaderboards() {
    screenOpen = true;
    log.Debug("leaderboards: screen opened");
}

void LocalLeaderboardService::Update(double) {
    queue.DeliverPending();
}

std::vector<std::string> LocalLeaderboardService::Boards() const {
    std::vector<std::string> boards;
    if (!selectBoards) {
        return boards;
    }
    while (sqlite3_step(selectBoards) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectBoards, 0));
        // Copied at once, because the column's text is valid only until the next step or reset.
        boards.emplace_back(text ? text : "");
    }
    // Ends the read, so the next call starts from the first row again.
    sqlite3_reset(selectBoards);
    return boards;
}

std::vector<LocalLeaderboardService::Score> LocalLeaderboardService::Scores(std::string_view boardId) const {
    std::vector<Score> scores;
    // ReportScore refuses identifiers this long, so there is nothing to look up.
    if (!selectBoard || boardId.size() > MaxBoardIdLength) {
        return scores;
    }
    sqlite3_bind_text(selectBoard, 1, boardId.data(), static_cast<int>(boardId.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(selectBoard) == SQLITE_ROW) {
        scores.push_back(
            {LocalPlayerName, sqlite3_column_int64(selectBoard, 0), sqlite3_column_int64(selectBoard, 1)});
    }
    sqlite3_reset(selectBoard);
    sqlite3_clear_bindings(selectBoard);
    return scores;
}

} // namespace engine
