#pragma once

#include "engine/core/Log.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class ProgressDatabase;

// The player's saved progress: string keys with signed 32-bit values, kept in an SQLite file.
// Every write is committed before SetInt returns, so it survives the process being killed;
// Flush additionally forces everything to the disk itself (power loss). Reads come from a
// cache of the whole table, loaded once when the store opens.
// A write that fails (a full disk, or another process holding the file's write lock) waits in
// memory and is tried again at the next write, at Flush and when the store closes, until it is
// saved. Writes never wait for a lock: a frame must not stall on another process; only the last
// attempt, when the store closes, waits up to a second.
// One process at a time owns a data folder: a second one reads the progress there but saves nothing.
// Used from the main thread only.
class ProgressStore {
public:
    // Opens (or creates) `directory`/progress.db. Never fails: a damaged file is moved aside and
    // a fresh one started; an unusable directory, or one another process is using, gives a store
    // that lives in memory only.
    static std::unique_ptr<ProgressStore> Open(const std::filesystem::path& directory, Log& log);

    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    void Flush();

    // Every key with its value, sorted by key.
    std::vector<std::pair<std::string, int>> All() const;

    // Keys whose last value is not saved yet.
    std::size_t UnsavedCount() const { return unsaved.size(); }
    // False while progress is not reaching the disk: a store in memory only, or writes failing.
    bool Saving() const { return database != nullptr && !failing; }

    // The database file; empty when the store lives in memory only.
    std::filesystem::path Path() const { return path; }
    bool IsPersistent() const { return database != nullptr; }
    // Why nothing is saved this run (or, Failing, just now), for the player to see; No while saving works.
    enum class NotSaving { No, AnotherCopy, Unusable, Failing };
    NotSaving WhyNotSaving() const {
        return whyNotSaving == NotSaving::No && failing ? NotSaving::Failing : whyNotSaving;
    }

private:
    ProgressStore(Log& storeLog, std::filesystem::path file, std::unique_ptr<ProgressDatabase> opened,
                  std::map<std::string, int, std::less<>> loaded, int heldLock);

    // Writes every unsaved value; logs when saving stops or starts working.
    void SaveUnsaved(std::string_view reason);

    Log& log;
    std::filesystem::path path;
    std::unique_ptr<ProgressDatabase> database;
    std::map<std::string, int, std::less<>> values;
    std::map<std::string, int, std::less<>> unsaved; // waiting for the disk, with their latest values
    bool failing = false;                            // the last attempt to save failed
    int lock = -1;                                   // the folder's lock file, held while the store is open
    NotSaving whyNotSaving = NotSaving::No;
};

} // namespace engine
