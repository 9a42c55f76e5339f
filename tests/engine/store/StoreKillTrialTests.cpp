// Kill -9 trials: a writer process is killed at a random moment, again and again; every write it
// saw acknowledged must be in the file afterwards, and the file must pass SQLite's integrity check.
// FERNHOP_KILL_TRIALS sets the number of trials (bench/store-kill-trials runs a thousand).
#include "TempFolder.hpp"
#include "engine/store/ProgressStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int DefaultTrials = 30;
constexpr int Keys = 200;                  // the writer cycles through this many keys
constexpr int MaxKillDelayMicros = 100000; // the kill lands within this long after the writer starts

int Trials() {
    const char* text = std::getenv("FERNHOP_KILL_TRIALS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : DefaultTrials;
}

std::string IntegrityVerdict(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    std::string verdict = "no answer";
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &verdict, nullptr);
    sqlite3_close(db);
    return verdict;
}

// Writes until killed; reports each write's number once SetInt has returned.
[[noreturn]] void Writer(const fs::path& directory, int report) {
    engine::Log log;
    log.SetEchoLevel(engine::Log::Level::Error);
    auto store = engine::ProgressStore::Open(directory, log);
    for (int i = store->GetInt("Counter") + 1;; ++i) {
        store->SetInt("K" + std::to_string(i % Keys), i);
        store->SetInt("Counter", i);
        if (write(report, &i, sizeof i) != sizeof i) {
            _exit(2);
        }
    }
}

TEST(StoreKillTrial, EveryAcknowledgedWriteSurvivesAKillAtARandomMoment) {
    TempFolder folder("kill");
    const fs::path directory = folder.Path();
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delay(0, MaxKillDelayMicros);
    long acknowledged = 0;
    const int trials = Trials();
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            Writer(directory, channel[1]);
        }
        close(channel[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        // Every report the writer made before it died is still in the pipe.
        int last = 0, value = 0;
        while (read(channel[0], &value, sizeof value) == sizeof value) {
            last = value;
            ++acknowledged;
        }
        close(channel[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";

        if (fs::exists(directory / "progress.db")) {
            ASSERT_EQ(IntegrityVerdict(directory / "progress.db"), "ok");
        }
        engine::Log log;
        log.SetEchoLevel(engine::Log::Level::Error);
        auto store = engine::ProgressStore::Open(directory, log);
        ASSERT_TRUE(store->IsPersistent());
        ASSERT_GE(store->GetInt("Counter"), last) << "the last acknowledged write was lost";
        for (int k = 0; k < Keys && k < last; ++k) {
            // The newest acknowledged write to key k was the largest i <= last with i % Keys == k.
            const int newest = last - ((last - k) % Keys + Keys) % Keys;
            if (newest > 0) {
                ASSERT_GE(store->GetInt("K" + std::to_string(k)), newest)
                    << "write " << newest << " was lost";
            }
        }
    }
    std::cout << trials << " kill trials, " << acknowledged << " acknowledged writes, none lost\n";
}

} // namespace
