// The catalogue of built sounds.
#include "FuzzKit.hpp"

#include "engine/audio/ClipCatalog.hpp"

// Feeds the raw bytes to the catalogue parser and looks one clip up when the parse succeeds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ClipCatalog catalog;
    std::string error;
    if (catalog.Parse(fuzzkit::Text(data, size), "clips.json", error)) {
        catalog.Find("coin");
    }
    return 0;
}
