// The service settings, assets/config.json.
#include "FuzzKit.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/GameConfig.hpp"

// Parses the bytes as settings, with the log's echo limited to errors so that ordinary warnings
// stay quiet.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log log;
    log.SetEchoLevel(engine::Log::Level::Error);
    engine::GameConfig::Parse(fuzzkit::Text(data, size), "config.json", log);
    return 0;
}
