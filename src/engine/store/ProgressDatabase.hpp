#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One SQLite connection to a progress file, in WAL mode, with its write statement prepared once.
// Internal to the store module: ProgressStore is the interface the rest of the engine sees.
class ProgressDatabase {
public:
    enum class Status {
        Ready,
        Damaged,  // not a database, corrupt, or not laid out as a progress file: move it aside
        Unusable, // cannot be opened or written (permissions, disk, locks): the file itself may be fine
    };

    struct Opened {
        Status status = Status::Unusable;
        std::string problem;
        std::unique_ptr<ProgressDatabase> database; // set only when Ready
        std::map<std::string, int, std::less<>> values;
        std::vector<std::string> warnings; // things worth a log line that did not stop the open
    };

    // Opens or creates `file`, checks its integrity and reads every row.
    static Opened Open(const std::filesystem::path& file);

    ~ProgressDatabase();
    ProgressDatabase(const ProgressDatabase&) = delete;
    ProgressDatabase& operator=(const ProgressDatabase&) = delete;

    // Reads every row of `file` without writing anything, for a run that must leave the file to
    // another process. Sets `problem` and returns what it has if the file cannot be read.
    static std::map<std::string, int, std::less<>> ReadOnly(const std::filesystem::path& file,
                                                            std::string& problem);

    // Commits one value before returning. Returns an empty string on success, else the reason.
    std::string Write(std::string_view key, int value);
    // Commits all `values` in one transaction, or none of them. Returns the reason on failure.
    std::string WriteAll(const std::map<std::string, int, std::less<>>& values);
    // Copies the log into the database file and syncs both to the disk.
    std::string Checkpoint();
    // Whether a write waits (up to a second) for another connection's write lock, or fails at once
    // so the caller can keep the value and try again later.
    void WaitForLocks(bool wait);

private:
    explicit ProgressDatabase(sqlite3* openConnection) : connection(openConnection) {}

    sqlite3* connection;
    sqlite3_stmt* upsert = nullptr;
};

} // namespace engine
