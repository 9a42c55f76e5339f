#include "engine/store/ProgressStore.hpp"
#include "TempFolder.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The ends of the 32-bit range, to show that values are stored without narrowing or wrapping.
constexpr int Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr int Int32Max = std::numeric_limits<std::int32_t>::max();

// Gives an empty string when the file does not exist, which the damage tests use to tell whether
// there was a log beside the database.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The stream closes on return, so the bytes are in place for whoever
// opens the file next.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Finds the files that were moved aside. Their -wal and -shm companions are left out, so one
// damaged database counts once. Directory order is unspecified, so callers must not rely on the
// order of the result.
std::vector<fs::path> DamagedCopies(const fs::path& directory) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("progress.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Waits for a forked child and returns its exit code, or -signal if it was killed.
int WaitForChild(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        // Outside both exit codes (0 to 255) and negated signal numbers, so a failed wait cannot
        // be mistaken for either.
        return -1000;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class ProgressStoreTest : public testing::Test {
protected:
    void SetUp() override { log.SetEchoLevel(engine::Log::Level::Error); }

    // Within one process, tests close a store before opening the next on the same folder; a
    // temporary from this call closes at the end of its statement.
    std::unique_ptr<engine::ProgressStore> OpenStore() { return engine::ProgressStore::Open(directory, log); }
    fs::path File() const { return directory / "progress.db"; }

    // Log lines that mention `text`.
    std::vector<std::string> LinesWith(std::string_view text) const {
        std::vector<std::string> matching;
        for (const auto& line : log.Lines()) {
            if (line.find(text) != std::string::npos) {
                matching.push_back(line);
            }
        }
        return matching;
    }

    // Must stay above directory, which is initialised from it.
    TempFolder folder{"store"};
    fs::path directory = folder.Path();
    engine::Log log;
};

TEST_F(ProgressStoreTest, AbsentKeysReadAsTheCallersDefault) {
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Coin"), 0);
    EXPECT_EQ(store->GetInt("CurrentLevel", 1), 1);
    EXPECT_EQ(store->GetInt("Mute", -7), -7);
    EXPECT_FALSE(store->HasKey("skipvs"));
    EXPECT_TRUE(store->All().empty());

    // A stored 0 is not the same as absent: the default no longer applies.
    store->SetInt("skipvs", 0);
    EXPECT_TRUE(store->HasKey("skipvs"));
    EXPECT_EQ(store->GetInt("skipvs", 99), 0);
    // Keys match exactly: neither a shorter prefix nor a trailing space finds the stored value.
    EXPECT_FALSE(store->HasKey("skipv"));
    EXPECT_FALSE(store->HasKey("skipvs "));
}

TEST_F(ProgressStoreTest, ValuesAndOddKeysSurviveReopeningSortedByKey) {
    const std::vector<std::pair<std::string, int>> writes = {
        {"Coin", 5},
        {"Coin", 120}, // replaces the first write
        {"StarLevel-1", -1},
        {"min", Int32Min},
        {"max", Int32Max},
        {"zero", 0},
        {"", 42},
        {"quote'); DROP TABLE progress; --", 7},
        {"Wörld ✓", 3},
        {std::string(300, 'k'), -123456},
    };
    // Gives both the surviving values and the expected order. Coin ends as 120 because the later
    // write wins, and std::map sorts by bytes, so the empty key comes first and capitals precede
    // small letters.
    std::map<std::string, int> expected;
    {
        auto store = OpenStore();
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->Path(), File());
        for (const auto& [key, value] : writes) {
            store->SetInt(key, value);
            expected[key] = value;
        }
    }
    auto reopened = OpenStore();
    const std::vector<std::pair<std::string, int>> sorted(expected.begin(), expected.end());
    // The store was closed by the scope above, so this compares what was read back from disk, the
    // SQL-like key included.
    EXPECT_EQ(reopened->All(), sorted);
    EXPECT_EQ(reopened->GetInt("min", 1), Int32Min);
    EXPECT_EQ(reopened->GetInt("max"), Int32Max);
    EXPECT_TRUE(reopened->HasKey(""));
}

TEST_F(ProgressStoreTest, ValuesPassBetweenProcessesBothWays) {
    // The temporary store closes at the end of this statement, before the fork, so the child opens
    // a folder that nobody holds.
    OpenStore()->SetInt("Coin", 5);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log childLog;
        auto store = engine::ProgressStore::Open(directory, childLog);
        const int coin = store->GetInt("Coin");
        store->SetInt("Coin", coin + 10);
        store->SetInt("StarLevel15", 3);
        // _exit runs no destructors, so the child's store is never closed properly. The parent can
        // see 15 and the new level only if each SetInt had already stored its value.
        _exit(coin == 5 ? 0 : 1);
    }
    ASSERT_EQ(WaitForChild(child), 0) << "the child did not read the parent's value";

    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Coin"), 15);
    EXPECT_EQ(store->GetInt("StarLevel15"), 3);
}

TEST_F(ProgressStoreTest, EveryReturnedWriteSurvivesKillNine) {
    constexpr int ReportsBeforeKill = 300;
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each side closes the pipe end it does not use. If the parent kept the writing end open,
        // a child that died early would leave read waiting forever instead of returning 0.
        close(channel[0]);
        engine::Log childLog;
        auto store = engine::ProgressStore::Open(directory, childLog);
        // Keeps writing until killed, so the kill lands in the middle of the stream of writes.
        for (int i = 1;; ++i) {
            store->SetInt("Counter", i);
            store->SetInt("Key" + std::to_string(i), i);
            // The number is sent only after both writes for it have returned, so each number the
            // parent reads is a promise that those values are stored.
            if (write(channel[1], &i, sizeof i) != sizeof i) {
                _exit(2);
            }
        }
    }
    close(channel[1]);
    int lastReported = 0;
    for (int report = 0; report < ReportsBeforeKill; ++report) {
        ASSERT_EQ(read(channel[0], &lastReported, sizeof lastReported),
                  static_cast<ssize_t>(sizeof lastReported));
    }
    kill(child, SIGKILL);
    EXPECT_EQ(WaitForChild(child), -SIGKILL);
    close(channel[0]);

    auto store = OpenStore();
    // At least, not equal: the child may have finished more writes after the last report the
    // parent read. Each key up to that report must be there, which a counter alone would not show.
    EXPECT_GE(store->GetInt("Counter"), lastReported);
    for (int i = 1; i <= lastReported; ++i) {
        ASSERT_EQ(store->GetInt("Key" + std::to_string(i), -1), i) << "write " << i << " was lost";
    }
}

TEST_F(ProgressStoreTest, FlushPutsEverythingInTheDatabaseFileItself) {
    auto store = OpenStore();
    store->SetInt("skipvs", 123);
    store->Flush();

    // The main file alone, without the write-ahead log beside it, must hold the value.
    const fs::path copy = directory / "copy";
    fs::create_directory(copy);
    // Copied while the store is still open, so closing it cannot be what moved the value into the
    // main file.
    fs::copy_file(File(), copy / "progress.db");
    EXPECT_EQ(engine::ProgressStore::Open(copy, log)->GetInt("skipvs"), 123);
}

// The kinds of damage a progress file can come back with.
struct Damage {
    // Becomes part of the test name, so it must be unique in the list and use only letters, digits
    // and underscores.
    const char* name;
    // Receives the path where progress.db belongs and leaves a damaged file there.
    void (*make)(const fs::path& file);
};

void WriteText(const fs::path& file) {
    WriteBytes(file, std::string(5000, 'x') + "not a database\n");
}

void WriteTextWithLog(const fs::path& file) {
    // The companion file must travel with the database: left behind, it would sit beside the fresh
    // one under the name SQLite uses for its log.
    WriteText(file);
    WriteBytes(file.string() + "-wal", "a stray log");
}

void CorruptPages(const fs::path& file) {
    {
        // The inner scope closes the store before the bytes are read. The long keys make the file
        // grow past three pages, as the size check below requires.
        engine::Log setupLog;
        auto store = engine::ProgressStore::Open(file.parent_path(), setupLog);
        for (int i = 0; i < 500; ++i) {
            store->SetInt("StarLevel" + std::to_string(i) + std::string(40, 'p'), i);
        }
    }
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // Overwrites bytes 4096 to 12287, the second and third 4 KiB pages. The first page, with the
    // SQLite header, stays intact, so the file still looks like a database and the damage lies
    // deeper.
    for (std::size_t i = 4096; i < 3 * 4096; ++i) {
        bytes[i] = static_cast<char>(0xA5);
    }
    WriteBytes(file, bytes);
}

void ForeignTable(const fs::path& file) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // A healthy database whose progress table has other columns. Nothing is corrupt, but the store
    // cannot use it and must treat it like damage.
    EXPECT_EQ(sqlite3_exec(other, "CREATE TABLE progress (name TEXT, score REAL)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
}

class DamagedFileTest : public ProgressStoreTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideUntouchedAndTheStoreStartsFresh) {
    GetParam().make(File());
    // Taken before the store opens, as the reference for "untouched": looking for damage must not
    // alter the file that is kept.
    const std::string damagedBytes = ReadBytes(File());
    const std::string logBytes = ReadBytes(File().string() + "-wal");

    auto store = OpenStore();
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("CurrentLevel", 1), 1);
    EXPECT_TRUE(store->All().empty());

    const auto copies = DamagedCopies(directory);
    ASSERT_EQ(copies.size(), 1u);
    // Compared as a bool so that a failure prints the message instead of thousands of raw bytes.
    EXPECT_TRUE(ReadBytes(copies[0]) == damagedBytes) << "the damaged file was changed";
    if (!logBytes.empty()) {
        EXPECT_EQ(ReadBytes(copies[0].string() + "-wal"), logBytes)
            << "the log beside it was not moved with it";
    }
    const auto lines = LinesWith(copies[0].string());
    // One log line has to name both the copy and the old path, so a player can find the file.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'" + File().string() + "'"), std::string::npos) << lines[0];

    store->SetInt("Coin", 9);
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("Coin"), 9);
    // Opening the fresh store again must not set anything aside; the count stays at one.
    EXPECT_EQ(DamagedCopies(directory).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    testing::Values(Damage{"Text", WriteText}, Damage{"TextWithStrayLog", WriteTextWithLog},
                    Damage{"CorruptPages", CorruptPages}, Damage{"ForeignTable", ForeignTable}),
    [](const testing::TestParamInfo<Damage>& param) { return std::string(param.param.name); });

TEST_F(ProgressStoreTest, AnEarlierDamagedCopyIsNeverOverwritten) {
    WriteBytes(File(), "first damaged file");
    // Opening moves the damaged file away and reset closes the new store, so the next line can put
    // a second damaged file in its place.
    OpenStore().reset();
    WriteBytes(File(), "second damaged file");
    OpenStore().reset();

    std::vector<std::string> contents;
    for (const auto& copy : DamagedCopies(directory)) {
        contents.push_back(ReadBytes(copy));
    }
    // Directory order is unspecified, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

TEST_F(ProgressStoreTest, AnEmptyFileIsAFreshStoreNotDamage) {
    // SQLite treats a zero-length file as an empty database, so there is nothing to keep a copy
    // of.
    WriteBytes(File(), "");
    auto store = OpenStore();
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(DamagedCopies(directory).empty());
}

struct Unusable {
    const char* name;
    // Prepares the temporary directory and returns the directory to open the store in.
    fs::path (*make)(const fs::path& temporary);
};

class UnusableDirectoryTest : public ProgressStoreTest, public testing::WithParamInterface<Unusable> {};

TEST_P(UnusableDirectoryTest, FallsBackToMemoryAndSaysSo) {
    const fs::path target = GetParam().make(directory);
    auto store = engine::ProgressStore::Open(target, log);

    EXPECT_FALSE(store->IsPersistent());
    // An empty path tells callers that no file stands behind this store.
    EXPECT_TRUE(store->Path().empty());
    const auto lines = LinesWith("'" + target.string() + "'");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("memory only"), std::string::npos) << lines[0];
    EXPECT_TRUE(DamagedCopies(directory).empty()) << "a file that could not be opened is not damaged";

    // In memory, reads, key checks and listing work as usual, and Flush must do no harm although
    // there is no file.
    store->SetInt("Coin", 30);
    store->Flush();
    EXPECT_EQ(store->GetInt("Coin"), 30);
    EXPECT_TRUE(store->HasKey("Coin"));
    EXPECT_EQ(store->All(), (std::vector<std::pair<std::string, int>>{{"Coin", 30}}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnusableDirectoryTest,
                         testing::Values(Unusable{"ParentIsAFile",
                                                  [](const fs::path& temporary) {
                                                      // A regular file stands where a parent folder is
                                                      // needed, so the folder for the store cannot be
                                                      // created.
                                                      WriteBytes(temporary / "file", "x");
                                                      return temporary / "file" / "saves";
                                                  }},
                                         Unusable{"DirectoryIsAFile",
                                                  [](const fs::path& temporary) {
                                                      WriteBytes(temporary / "file", "x");
                                                      return temporary / "file";
                                                  }},
                                         Unusable{"DatabaseIsADirectory",
                                                  [](const fs::path& temporary) {
                                                      // The folder itself is usable here; only the
                                                      // database name is taken, by a directory.
                                                      fs::create_directory(temporary / "progress.db");
                                                      return temporary;
                                                  }}),
                         [](const testing::TestParamInfo<Unusable>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(ProgressStoreTest, AFailingWriteKeepsTheValueAndIsLoggedOnce) {
    auto store = OpenStore();
    store->SetInt("Coin", 1);

    // Another connection holding the write lock makes writes fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("Coin", 2);
    store->SetInt("Bullet", 3);
    // Reads return the new values although neither was saved, and the two failures give one log
    // line, so a long outage does not fill the log.
    EXPECT_EQ(store->GetInt("Coin"), 2);
    EXPECT_EQ(store->GetInt("Bullet"), 3);
    EXPECT_EQ(LinesWith("could not save").size(), 1u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The first write that succeeds again also ends the quiet period, with one line of its own.
    store->SetInt("Coin", 4);
    EXPECT_EQ(LinesWith("works again").size(), 1u);
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("Coin"), 4);
}

// Another process holding the write lock once cost every write its full busy wait (a second), so
// a level played at a few frames a second; now the write fails at once and waits in memory.
TEST_F(ProgressStoreTest, AHeldWriteLockNeverStallsAWrite) {
    auto store = OpenStore();
    store->SetInt("Coin", 1);
    EXPECT_TRUE(store->Saving());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    for (int coins = 2; coins <= 30; ++coins) {
        store->SetInt("Coin", coins);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0) << "29 writes against a held lock; each once waited a second";
    EXPECT_FALSE(store->Saving());
    EXPECT_EQ(store->WhyNotSaving(), engine::ProgressStore::NotSaving::Failing) << "the screen says so";
    EXPECT_EQ(store->UnsavedCount(), 1u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->Flush();
    EXPECT_TRUE(store->Saving());
    EXPECT_EQ(store->WhyNotSaving(), engine::ProgressStore::NotSaving::No);
    EXPECT_EQ(store->UnsavedCount(), 0u);
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("Coin"), 30);
}

// A folder this run cannot write (read-only to this user; here its lock file cannot be made, as in
// a read-only folder, which root cannot have) once showed a fresh, empty game though the saved
// progress could be read.
TEST_F(ProgressStoreTest, AFolderThatCannotBeWrittenIsShownReadOnly) {
    {
        auto first = OpenStore();
        first->SetInt("Coin", 120);
        first->SetInt("Level1", 3);
    }
    fs::remove(directory / "progress.db.lock");
    fs::create_directory(directory / "progress.db.lock");
    auto store = OpenStore();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_FALSE(store->Saving());
    EXPECT_EQ(store->GetInt("Coin"), 120);
    EXPECT_EQ(store->GetInt("Level1"), 3);
    ASSERT_EQ(LinesWith("read-only").size(), 1u);
    EXPECT_NE(LinesWith("read-only")[0].find("showing the 2 saved values"), std::string::npos);
    store->SetInt("Coin", 500);
    store.reset();
    fs::remove(directory / "progress.db.lock");
    EXPECT_EQ(OpenStore()->GetInt("Coin"), 120) << "the read-only run saved nothing";
}

// How a store gets a second chance at the writes a full disk refused.
struct Retry {
    const char* name;
    void (*after)(engine::ProgressStore& store); // once the disk has room again
};

class FullDiskTest : public ProgressStoreTest, public testing::WithParamInterface<Retry> {};

TEST_P(FullDiskTest, WritesRefusedByAFullDiskAreSavedOnceThereIsRoom) {
    constexpr int Unlocks = 20;
    // The size limit and the ignored signal belong to a process, so they are set in a child and
    // cannot disturb the tests that follow.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No file may grow past its size now: the disk is full. Growing one then fails (not kills).
        signal(SIGXFSZ, SIG_IGN);
        engine::Log childLog;
        {
            auto store = engine::ProgressStore::Open(directory, childLog);
            store->SetInt("Coin", 5);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t unlimited = limit.rlim_cur;
            // Only the soft limit is lowered. The hard limit stays, so the process may raise the
            // soft one again later.
            limit.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &limit);
            for (int level = 1; level <= Unlocks; ++level) {
                store->SetInt("Level" + std::to_string(level), 1);
            }
            // Coin was saved before the limit, so exactly the 20 levels must be waiting. Any other
            // count means the limit did not bite and the test would prove nothing.
            if (store->UnsavedCount() != Unlocks) {
                _exit(10);
            }
            limit.rlim_cur = unlimited;
            setrlimit(RLIMIT_FSIZE, &limit);
            // The store closes at the end of this scope, while childLog lives on, so lines written
            // during closing are searched too.
            GetParam().after(*store);
        }
        bool said = false;
        for (const auto& line : childLog.Lines()) {
            said = said || line.find("values that were waiting") != std::string::npos;
        }
        _exit(said ? 0 : 11);
    }
    ASSERT_EQ(WaitForChild(child), 0) << "10: the full disk did not refuse the writes; 11: no log line said "
                                         "when they were saved";
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Coin"), 5);
    for (int level = 1; level <= Unlocks; ++level) {
        EXPECT_EQ(store->GetInt("Level" + std::to_string(level)), 1)
            << "unlock of level " << level << " was lost";
    }
}

INSTANTIATE_TEST_SUITE_P(
    When, FullDiskTest,
    testing::Values(Retry{"AtTheNextWrite", [](engine::ProgressStore& s) { s.SetInt("Mute", 1); }},
                    Retry{"AtAFlush", [](engine::ProgressStore& s) { s.Flush(); }},
                    Retry{"AtExit", [](engine::ProgressStore&) {}}),
    [](const testing::TestParamInfo<Retry>& param) { return std::string(param.param.name); });

TEST_F(ProgressStoreTest, TheWriteAheadLogStaysSmallBetweenFlushes) {
    auto store = OpenStore();
    // 1000 writes of 4096 bytes come to 4096000, far over the 524288 allowed below, so the log has
    // to be folded back into the database along the way, without a call to Flush.
    for (int i = 0; i < 1000; ++i) {
        store->SetInt("Coin", i);
    }
    // A page (4 KiB) per write would be about 4 MB by now.
    EXPECT_LT(fs::file_size(File().string() + "-wal"), 512u * 1024u);
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("Coin"), 999);
}

TEST_F(ProgressStoreTest, ASecondProcessOnTheFolderSavesNothingAndTheFirstLosesNothing) {
    auto first = OpenStore();
    first->SetInt("Coin", 69);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        first.release(); // the parent's: closing it here would drop the parent's lock
        engine::Log childLog;
        auto second = engine::ProgressStore::Open(directory, childLog);
        // The second process may read the saved progress, but its own changes must stay with it.
        const bool sawProgress = second->GetInt("Coin") == 69;
        second->SetInt("Coin", second->GetInt("Coin") + 69);
        second->SetInt("Level7", 1);
        bool said = false;
        for (const auto& line : childLog.Lines()) {
            said = said || line.find("in use by another running copy") != std::string::npos;
        }
        // The first problem found decides the code, which the parent's message explains.
        _exit(second->IsPersistent() ? 10 : !sawProgress ? 11 : !said ? 12 : 0);
    }
    ASSERT_EQ(WaitForChild(child), 0) << "10: the second process saved; 11: it did not show the saved "
                                         "progress; 12: it did not say the folder is in use";
    first->SetInt("Coin", first->GetInt("Coin") + 69);
    first.reset();

    auto after = OpenStore();
    EXPECT_TRUE(after->IsPersistent()) << "the folder is free once its owner has closed";
    // 138 is the parent's 69 + 69. The child computed 138 as well, so the absent Level7 is what
    // shows that none of its writes reached the file.
    EXPECT_EQ(after->GetInt("Coin"), 138);
    EXPECT_FALSE(after->HasKey("Level7"));
}

} // namespace
