// The atlas's sprite and font tables (the picture itself is not read).
#include "FuzzKit.hpp"

#include "engine/render/AssetError.hpp"
#include "engine/render/Atlas.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        engine::Atlas::Parse(fuzzkit::Text(data, size), "atlas.json", fuzzkit::Scratch().string(),
                             engine::Atlas::Pixels::Skip);
    } catch (const engine::AssetError&) {
    }
    return 0;
}
