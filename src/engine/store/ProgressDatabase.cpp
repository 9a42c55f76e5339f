#include "engine/store/ProgressDatabase.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <limits>

namespace engine {

namespace {

constexpr int BusyTimeout = 1000;             // ms; waiting for another connection that holds the write lock
constexpr std::size_t MaxProblemLength = 200; // characters of an integrity report kept for the log
// pages; the log is copied into the file once it holds this many, and cut back to this size after,
// so it stays small between flushes instead of growing a page per write.
constexpr int LogPages = 64;

constexpr const char* SchemaSql = "CREATE TABLE IF NOT EXISTS progress ("
                                  "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* UpsertSql = "INSERT INTO progress (key, value) VALUES (?1, ?2) "
                                  "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* SelectSql = "SELECT key, value FROM progress";
constexpr const char* TableExistsSql = "SELECT count(*) FROM sqlite_schema WHERE name = 'progress'";

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Statement Prepare(sqlite3* connection, const char* sql, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(connection, sql, -1, &raw, nullptr);
    return Statement(raw, &sqlite3_finalize);
}

// Corruption and foreign files are the file's fault; anything else (locks, permissions, a full
// disk) says nothing about the file, so it must never be moved aside for it. A plain SQL error
// while reading or preparing means the table is not laid out as ours.
ProgressDatabase::Status Classify(int code, bool layoutStep) {
    const int primary = code & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || (layoutStep && primary == SQLITE_ERROR)) {
        return ProgressDatabase::Status::Damaged;
    }
    return ProgressDatabase::Status::Unusable;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// SQLite's integrity report runs to many lines; the log gets one line with the first findings.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n') {
            c = ' ';
        }
    }
    if (text.size() > MaxProblemLength) {
        text.resize(MaxProblemLength);
        text += "...";
    }
    return text;
}

} // namespace

ProgressDatabase::Opened ProgressDatabase::Open(const std::filesystem::path& file) {
    Opened result;
    sqlite3* raw = nullptr;
    const int openCode = sqlite3_open_v2(
        file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
    // Owned from here on even if opening failed, so every early return closes the file before
    // the caller may rename it.
    std::unique_ptr<ProgressDatabase> database(new ProgressDatabase(raw));

    auto fail = [&](int code, bool layoutStep, std::string_view what) {
        result.status = Classify(code, layoutStep);
        result.problem = std::string(what) + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code));
        return std::move(result);
    };

    if (openCode != SQLITE_OK) {
        return fail(openCode, false, "open");
    }
    sqlite3_busy_timeout(raw, BusyTimeout);
    // Until the file has passed its checks, closing must neither copy a log into it nor delete
    // that log: a damaged file and its log are moved aside exactly as they were found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Everything up to the journal switch only reads.
    int code = SQLITE_OK;
    {
        Statement check = Prepare(raw, "PRAGMA integrity_check", code);
        if (code != SQLITE_OK) {
            return fail(code, false, "integrity check");
        }
        code = sqlite3_step(check.get());
        if (code != SQLITE_ROW) {
            return fail(code, false, "integrity check");
        }
        const std::string verdict = ColumnText(check.get(), 0);
        if (verdict != "ok") {
            result.status = Status::Damaged;
            result.problem = "integrity check: " + OneLine(verdict);
            return result;
        }
    }

    bool tableExists = false;
    {
        Statement lookup = Prepare(raw, TableExistsSql, code);
        if (code != SQLITE_OK) {
            return fail(code, false, "reading the schema");
        }
        code = sqlite3_step(lookup.get());
        if (code != SQLITE_ROW) {
            return fail(code, false, "reading the schema");
        }
        tableExists = sqlite3_column_int(lookup.get(), 0) != 0;
    }

    if (tableExists) {
        // Preparing the write now tells a table of someone else's layout from ours.
        code = sqlite3_prepare_v3(raw, UpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &database->upsert, nullptr);
        if (code != SQLITE_OK) {
            return fail(code, true, "checking the table");
        }
        Statement select = Prepare(raw, SelectSql, code);
        if (code != SQLITE_OK) {
            return fail(code, true, "reading");
        }
        while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
            std::string key = ColumnText(select.get(), 0);
            const sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
            if (sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER ||
                value < std::numeric_limits<std::int32_t>::min() ||
                value > std::numeric_limits<std::int32_t>::max()) {
                result.warnings.push_back("ignored key \"" + key + "\": its value '" +
                                          ColumnText(select.get(), 1) + "' is not a 32-bit integer");
                continue;
            }
            result.values.insert_or_assign(std::move(key), static_cast<int>(value));
        }
        if (code != SQLITE_DONE) {
            return fail(code, true, "reading");
        }
    }

    // A file made just now holds nothing a power cut could lose, so switching it to the log and
    // creating the table wait for no disk (six syncs, tens of milliseconds on a slow disk); a torn
    // result fails the checks above next time and is started again. The first Flush makes it durable.
    bool brandNew = false;
    if (!tableExists) {
        Statement pages = Prepare(raw, "PRAGMA page_count", code);
        if (code != SQLITE_OK || sqlite3_step(pages.get()) != SQLITE_ROW) {
            return fail(code == SQLITE_OK ? sqlite3_errcode(raw) : code, false, "reading the size");
        }
        brandNew = sqlite3_column_int64(pages.get(), 0) == 0;
    }
    if (brandNew) {
        code = sqlite3_exec(raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            return fail(code, false, "synchronous mode");
        }
    }

    {
        // A committed transaction sits in the log file's OS buffers before the commit returns, so a
        // killed process loses nothing; only a power cut can drop the last commits before a Flush.
        Statement journal = Prepare(raw, "PRAGMA journal_mode=WAL", code);
        if (code != SQLITE_OK) {
            return fail(code, false, "journal mode");
        }
        code = sqlite3_step(journal.get());
        if (code != SQLITE_ROW) {
            return fail(code, false, "journal mode");
        }
        const std::string mode = ColumnText(journal.get(), 0);
        if (mode != "wal") {
            result.warnings.push_back("journal mode is '" + mode +
                                      "' instead of 'wal'; writes will be slower");
        }
    }
    sqlite3_wal_autocheckpoint(raw, LogPages);
    const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(LogPages * 4096);
    code = sqlite3_exec(raw, limit.c_str(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        return fail(code, false, "log size limit");
    }

    if (!tableExists) {
        code = sqlite3_exec(raw, SchemaSql, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            return fail(code, false, "creating the table");
        }
        code = sqlite3_prepare_v3(raw, UpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &database->upsert, nullptr);
        if (code != SQLITE_OK) {
            return fail(code, false, "preparing the write");
        }
    }

    code = sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        return fail(code, false, "synchronous mode");
    }
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    result.status = Status::Ready;
    result.database = std::move(database);
    return result;
}

ProgressDatabase::~ProgressDatabase() {
    sqlite3_finalize(upsert);
    sqlite3_close_v2(connection);
}

std::string ProgressDatabase::Write(std::string_view key, int value) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
    const char* keyText = key.data() != nullptr ? key.data() : "";
    sqlite3_bind_text64(upsert, 1, keyText, key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert, 2, value);
    // Outside a transaction each statement commits on its own before step returns.
    const int code = sqlite3_step(upsert);
    std::string problem = code == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(connection));
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    return problem;
}

std::map<std::string, int, std::less<>> ProgressDatabase::ReadOnly(const std::filesystem::path& file,
                                                                   std::string& problem) {
    std::map<std::string, int, std::less<>> values;
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> connection(raw, &sqlite3_close_v2);
    if (code != SQLITE_OK) {
        problem = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
        return values;
    }
    sqlite3_busy_timeout(raw, BusyTimeout);
    Statement select = Prepare(raw, SelectSql, code);
    if (code != SQLITE_OK) {
        problem = sqlite3_errmsg(raw);
        return values;
    }
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        const sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
        if (sqlite3_column_type(select.get(), 1) == SQLITE_INTEGER &&
            value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max()) {
            values.insert_or_assign(ColumnText(select.get(), 0), static_cast<int>(value));
        }
    }
    if (code != SQLITE_DONE) {
        problem = sqlite3_errmsg(raw);
    }
    return values;
}

std::string ProgressDatabase::WriteAll(const std::map<std::string, int, std::less<>>& values) {
    if (values.size() == 1) {
        return Write(values.begin()->first, values.begin()->second);
    }
    if (sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(connection);
    }
    for (const auto& [key, value] : values) {
        if (std::string problem = Write(key, value); !problem.empty()) {
            sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
            return problem;
        }
    }
    if (sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string problem = sqlite3_errmsg(connection);
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
        return problem;
    }
    return {};
}

void ProgressDatabase::WaitForLocks(bool wait) {
    sqlite3_busy_timeout(connection, wait ? BusyTimeout : 0);
}

std::string ProgressDatabase::Checkpoint() {
    // With synchronous=NORMAL a checkpoint syncs the log before copying it and the database file
    // after, so everything committed so far is on the disk when it returns.
    const int code =
        sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return code == SQLITE_OK ? std::string() : std::string(sqlite3_errmsg(connection));
}

} // namespace engine
