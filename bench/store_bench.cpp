// Cost of the progress store's operations on a real file in a temporary directory.
#include "engine/store/ProgressStore.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int SavedKeys = 300; // keys; about what a player who has finished the game has stored

namespace fs = std::filesystem;

// A fresh directory, removed again at the end of the benchmark.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "fernhop-store-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X's in pattern, so it needs a writable buffer.
        // The path is set only on success.
        if (mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    // Each benchmark declares its directory first, so the store and log are gone before the files
    // are removed.
    ~TemporaryDirectory() { fs::remove_all(path); }
    fs::path path;
};

// Stores StarLevel0 to StarLevel299 with values 0 to 3. Callers declare the log before the store,
// so it outlives it.
std::unique_ptr<engine::ProgressStore> FilledStore(const fs::path& directory, engine::Log& log) {
    auto store = engine::ProgressStore::Open(directory, log);
    for (int i = 0; i < SavedKeys; ++i) {
        store->SetInt("StarLevel" + std::to_string(i), i % 4);
    }
    return store;
}

void SetIntExistingKey(benchmark::State& state) {
    TemporaryDirectory directory;
    engine::Log log;
    log.SetEchoLevel(engine::Log::Level::Error);
    auto store = FilledStore(directory.path, log);
    int value = 0;
    for (auto _ : state) {
        // FilledStore does not write this key, so the first iteration adds it and the rest
        // overwrite it, with a new value each time.
        store->SetInt("Coin", ++value);
    }
}
BENCHMARK(SetIntExistingKey);

void SetIntNewKey(benchmark::State& state) {
    TemporaryDirectory directory;
    engine::Log log;
    log.SetEchoLevel(engine::Log::Level::Error);
    auto store = FilledStore(directory.path, log);
    int next = 0;
    for (auto _ : state) {
        ++next;
        // The store grows by one key per iteration, so the result averages over a rising size.
        // Building the key string is timed too.
        store->SetInt("Key" + std::to_string(next), next);
    }
}
BENCHMARK(SetIntNewKey);

void GetInt(benchmark::State& state) {
    TemporaryDirectory directory;
    engine::Log log;
    log.SetEchoLevel(engine::Log::Level::Error);
    auto store = FilledStore(directory.path, log);
    for (auto _ : state) {
        // A key that FilledStore wrote, with value 150 % 4 = 2.
        benchmark::DoNotOptimize(store->GetInt("StarLevel150"));
    }
}
BENCHMARK(GetInt);

void HasKeyAbsent(benchmark::State& state) {
    TemporaryDirectory directory;
    engine::Log log;
    log.SetEchoLevel(engine::Log::Level::Error);
    auto store = FilledStore(directory.path, log);
    for (auto _ : state) {
        // Absent because each benchmark has its own directory; WriteThenFlush writes this key only
        // in its own.
        benchmark::DoNotOptimize(store->HasKey("skipvs"));
    }
}
BENCHMARK(HasKeyAbsent);

void WriteThenFlush(benchmark::State& state) {
    TemporaryDirectory directory;
    engine::Log log;
    log.SetEchoLevel(engine::Log::Level::Error);
    auto store = FilledStore(directory.path, log);
    int value = 0;
    for (auto _ : state) {
        // A changed value before each flush, so there is always something new to write.
        store->SetInt("skipvs", ++value);
        store->Flush();
    }
}
BENCHMARK(WriteThenFlush)->Unit(benchmark::kMicrosecond);

void OpenWithSavedKeys(benchmark::State& state) {
    TemporaryDirectory directory;
    engine::Log log;
    log.SetEchoLevel(engine::Log::Level::Error);
    // Closes the filling store first, so the timed opens do not overlap with it.
    FilledStore(directory.path, log).reset();
    for (auto _ : state) {
        // The opened store is a temporary, so closing it is part of the time.
        benchmark::DoNotOptimize(engine::ProgressStore::Open(directory.path, log));
        // Keeps messages from piling up over the iterations; this call is timed as well.
        log.Clear();
    }
}
BENCHMARK(OpenWithSavedKeys)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
