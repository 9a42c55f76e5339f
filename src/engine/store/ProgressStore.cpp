#include "engine/store/ProgressStore.hpp"

#include "engine/store/ProgressDatabase.hpp"

#include <chrono>
#include <system_error>

namespace engine {

namespace {

constexpr const char* FileName = "progress.db";
constexpr int MaxDamagedNames = 1000; // names; tried for the damaged copies of one second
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

} // namespace

std::unique_ptr<ProgressStore> ProgressStore::Open(const std::filesystem::path& directory, Log& log) {
    auto inMemory = [&](const std::string& reason) {
        log.Error("Progress store: cannot use " + Quoted(directory) + " (" + reason +
                  "); keeping progress in memory only, nothing will be saved this run");
        return std::unique_ptr<ProgressStore>(new ProgressStore(log, {}, nullptr, {}));
    };

    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        return inMemory("creating the directory: " + error.message());
    }

    const std::filesystem::path file = directory / FileName;
    ProgressDatabase::Opened opened = ProgressDatabase::Open(file);
    if (opened.status == ProgressDatabase::Status::Damaged) {
        const std::filesystem::path damaged = FreeDamagedName(file);
        const std::string moveProblem = MoveAside(file, damaged);
        if (!moveProblem.empty()) {
            return inMemory(Quoted(file) + " is damaged (" + opened.problem +
                            ") and could not be moved aside: " + moveProblem);
        }
        log.Error("Progress store: " + Quoted(file) + " was damaged (" + opened.problem + "); moved it to " +
                  Quoted(damaged) + " and started a fresh file with default values");
        opened = ProgressDatabase::Open(file);
    }
    if (opened.status != ProgressDatabase::Status::Ready) {
        return inMemory(Quoted(file) + ": " + opened.problem);
    }

    for (const std::string& warning : opened.warnings) {
        log.Warning("Progress store: " + Quoted(file) + ": " + warning);
    }
    log.Info("Progress store: " + Quoted(file) + " opened with " + std::to_string(opened.values.size()) +
             " keys");
    return std::unique_ptr<ProgressStore>(
        new ProgressStore(log, file, std::move(opened.database), std::move(opened.values)));
}

ProgressStore::ProgressStore(Log& storeLog, std::filesystem::path file,
                             std::unique_ptr<ProgressDatabase> opened,
                             std::map<std::string, int, std::less<>> loaded)
    : log(storeLog), path(std::move(file)), database(std::move(opened)), values(std::move(loaded)) {}

ProgressStore::~ProgressStore() = default;

int ProgressStore::GetInt(std::string_view key, int defaultValue) const {
    const auto found = values.find(key);
    return found != values.end() ? found->second : defaultValue;
}

bool ProgressStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void ProgressStore::SetInt(std::string_view key, int value) {
    if (database) {
        const std::string problem = database->Write(key, value);
        if (!problem.empty() && !writeFailing) {
            // Once per run of failures: the game may write many times a second.
            log.Error("Progress store: could not save \"" + std::string(key) + "\" to " + Quoted(path) +
                      " (" + problem + "); values are kept in memory for now");
        } else if (problem.empty() && writeFailing) {
            log.Info("Progress store: saving to " + Quoted(path) + " works again");
        }
        writeFailing = !problem.empty();
    }
    const auto found = values.find(key);
    if (found != values.end()) {
        found->second = value;
    } else {
        values.emplace(std::string(key), value);
    }
}

void ProgressStore::Flush() {
    if (!database) {
        return;
    }
    const std::string problem = database->Checkpoint();
    if (!problem.empty()) {
        log.Warning("Progress store: flushing " + Quoted(path) + " failed (" + problem + ")");
    }
}

std::vector<std::pair<std::string, int>> ProgressStore::All() const {
    return {values.begin(), values.end()};
}

} // namespace engine
