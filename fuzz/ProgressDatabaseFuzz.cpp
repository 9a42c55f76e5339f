// The progress database file as found on the disk, opened, read, written and closed.
#include "FuzzKit.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/ProgressStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path dir = fuzzkit::Scratch() / "store";
    fs::remove_all(dir);
    fuzzkit::WriteFile(dir / "progress.db", fuzzkit::Text(data, size));
    engine::Log log;
    log.SetEchoLevel(engine::Log::Level::Error);
    auto store = engine::ProgressStore::Open(dir, log);
    store->SetInt("Coin", store->GetInt("Coin") + 1);
    store->All();
    store->Flush();
    return 0;
}
