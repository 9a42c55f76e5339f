#include "engine/store/ProgressStore.hpp"

#include "engine/store/ProgressDatabase.hpp"

#include <chrono>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr const char* FileName = "progress.db";
constexpr const char* LockName = "progress.db.lock"; // held by the process that owns the folder
constexpr std::size_t MaxKeysNamed = 10;             // keys listed in a log line about lost values
constexpr int MaxDamagedNames = 1000;                // names; tried for the damaged copies of one second
// SQLite keeps these next to the database; they belong to whichever main file they sit beside.
constexpr const char* SidecarSuffixes[] = {"-wal", "-shm", "-journal"};

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

bool IsFree(const std::filesystem::path& path) {
    std::error_code error;
    return !std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// "<file>.damaged-<unix time>", with "-2", "-3"... appended if that name (or a sidecar of it) is
// taken, so an earlier damaged copy is never overwritten. Empty if no name is free.
std::filesystem::path FreeDamagedName(const std::filesystem::path& file) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    const std::string base = file.string() + ".damaged-" + std::to_string(now.count());
    for (int n = 1; n <= MaxDamagedNames; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool free = IsFree(candidate);
        for (const char* suffix : SidecarSuffixes) {
            free = free && IsFree(candidate + suffix);
        }
        if (free) {
            return candidate;
        }
    }
    return {};
}

// Moves the file and its sidecars. A log left behind would be replayed into the fresh file, so
// failing to move it counts as failing. Returns the problem, or an empty string.
std::string MoveAside(const std::filesystem::path& file, const std::filesystem::path& target) {
    if (target.empty()) {
        return "no free name to move it to";
    }
    std::error_code error;
    std::filesystem::rename(file, target, error);
    if (error) {
        return "renaming it to " + Quoted(target) + ": " + error.message();
    }
    for (const char* suffix : SidecarSuffixes) {
        const std::filesystem::path sidecar = file.string() + suffix;
        if (IsFree(sidecar)) {
            continue;
        }
        const std::filesystem::path sidecarTarget = target.string() + suffix;
        std::filesystem::rename(sidecar, sidecarTarget, error);
        if (error) {
            return "renaming " + Quoted(sidecar) + " to " + Quoted(sidecarTarget) + ": " + error.message();
        }
    }
    return {};
}

// Takes the folder's lock without waiting. Returns the held descriptor, -1 when another process
// holds it, or -2 (with `problem` set) when the lock file cannot be made.
int TakeLock(const std::filesystem::path& file, std::string& problem) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = std::error_code(errno, std::generic_category()).message();
        return -2;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return -1;
        }
        problem = std::error_code(error, std::generic_category()).message();
        return -2;
    }
    return fd;
}

std::string KeyList(const std::map<std::string, int, std::less<>>& keys) {
    std::string out;
    std::size_t named = 0;
    for (const auto& [key, value] : keys) {
        if (named++ == MaxKeysNamed) {
            return out + ", ...";
        }
        out += (out.empty() ? "\"" : ", \"") + key + "\"";
    }
    return out;
}

} // namespace

std::unique_ptr<ProgressStore> ProgressStore::Open(const std::filesystem::path& directory, Log& log) {
    const std::filesystem::path file = directory / FileName;
    // A folder this run cannot write (read-only, or another connection holding the file's lock)
    // may still hold progress it can read: show it, and save nothing.
    auto inMemory = [&](const std::string& reason) {
        std::map<std::string, int, std::less<>> values;
        std::string readProblem;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            values = ProgressDatabase::ReadOnly(file, readProblem);
        }
        log.Error("Progress store: cannot use " + Quoted(directory) + " (" + reason + "); showing the " +
                  std::to_string(values.size()) +
                  " saved values read-only and keeping progress in memory only, nothing will be saved this run" +
                  (readProblem.empty() ? std::string() : " (reading: " + readProblem + ")"));
        auto store = std::unique_ptr<ProgressStore>(new ProgressStore(log, {}, nullptr, std::move(values), -1));
        store->whyNotSaving = NotSaving::Unusable;
        return store;
    };

    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        return inMemory("creating the directory: " + error.message());
    }

    std::string lockProblem;
    const int lock = TakeLock(directory / LockName, lockProblem);
    if (lock == -2) {
        return inMemory("its lock file: " + lockProblem);
    }
    if (lock == -1) {
        // Two processes writing one folder would overwrite each other's counters. This one shows the
        // progress as it was and leaves the file, damaged or not, to the process that owns it.
        std::string readProblem;
        auto values = ProgressDatabase::ReadOnly(file, readProblem);
        log.Error("Progress store: " + Quoted(directory) +
                  " is in use by another running copy of the game; this one shows the " +
                  std::to_string(values.size()) +
                  " saved values but keeps its progress in memory only and saves nothing" +
                  (readProblem.empty() ? std::string() : " (reading: " + readProblem + ")"));
        auto store =
            std::unique_ptr<ProgressStore>(new ProgressStore(log, {}, nullptr, std::move(values), -1));
        store->whyNotSaving = NotSaving::AnotherCopy;
        return store;
    }
    auto release = [&] { ::close(lock); };
    ProgressDatabase::Opened opened = ProgressDatabase::Open(file);
    if (opened.status == ProgressDatabase::Status::Damaged) {
        const std::filesystem::path damaged = FreeDamagedName(file);
        const std::string moveProblem = MoveAside(file, damaged);
        if (!moveProblem.empty()) {
            release();
            return inMemory(Quoted(file) + " is damaged (" + opened.problem +
                            ") and could not be moved aside: " + moveProblem);
        }
        log.Error("Progress store: " + Quoted(file) + " was damaged (" + opened.problem + "); moved it to " +
                  Quoted(damaged) + " and started a fresh file with default values");
        opened = ProgressDatabase::Open(file);
    }
    if (opened.status != ProgressDatabase::Status::Ready) {
        release();
        return inMemory(Quoted(file) + ": " + opened.problem);
    }

    for (const std::string& warning : opened.warnings) {
        log.Warning("Progress store: " + Quoted(file) + ": " + warning);
    }
    log.Info("Progress store: " + Quoted(file) + " opened with " + std::to_string(opened.values.size()) +
             " keys");
    return std::unique_ptr<ProgressStore>(
        new ProgressStore(log, file, std::move(opened.database), std::move(opened.values), lock));
}

ProgressStore::ProgressStore(Log& storeLog, std::filesystem::path file,
                             std::unique_ptr<ProgressDatabase> opened,
                             std::map<std::string, int, std::less<>> loaded, int heldLock)
    : log(storeLog), path(std::move(file)), database(std::move(opened)), values(std::move(loaded)),
      lock(heldLock) {
    if (database) {
        database->WaitForLocks(false);
    }
}

ProgressStore::~ProgressStore() {
    if (database && !unsaved.empty()) {
        database->WaitForLocks(true);
    }
    SaveUnsaved("at exit");
    if (!unsaved.empty()) {
        log.Error("Progress store: " + std::to_string(unsaved.size()) + " values could not be saved to " +
                  Quoted(path) + " and are lost: " + KeyList(unsaved));
    }
    database.reset();
    if (lock >= 0) {
        ::close(lock);
    }
}

void ProgressStore::SaveUnsaved(std::string_view reason) {
    if (!database || unsaved.empty()) {
        return;
    }
    const std::string problem = database->WriteAll(unsaved);
    if (problem.empty()) {
        if (failing) {
            log.Info("Progress store: saving to " + Quoted(path) + " works again; saved the " +
                     std::to_string(unsaved.size()) + " values that were waiting (" + std::string(reason) +
                     ")");
        }
        unsaved.clear();
        failing = false;
        return;
    }
    if (!failing) {
        // Once per run of failures: the game may write many times a second.
        log.Error("Progress store: could not save " + KeyList(unsaved) + " to " + Quoted(path) + " (" +
                  problem + "); kept in memory and tried again at the next write, at a flush and at exit");
    }
    failing = true;
}

int ProgressStore::GetInt(std::string_view key, int defaultValue) const {
    const auto found = values.find(key);
    return found != values.end() ? found->second : defaultValue;
}

bool ProgressStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void ProgressStore::SetInt(std::string_view key, int value) {
    values.insert_or_assign(std::string(key), value);
    if (database) {
        unsaved.insert_or_assign(std::string(key), value);
        SaveUnsaved("at the next write");
    }
}

void ProgressStore::Flush() {
    if (!database) {
        return;
    }
    SaveUnsaved("at a flush");
    const std::string problem = database->Checkpoint();
    if (!problem.empty()) {
        log.Warning("Progress store: flushing " + Quoted(path) + " failed (" + problem + ")");
    }
}

std::vector<std::pair<std::string, int>> ProgressStore::All() const {
    return {values.begin(), values.end()};
}

} // namespace engine
