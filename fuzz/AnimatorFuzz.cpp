// An animation state machine.
#include "FuzzKit.hpp"

#include "engine/render/AnimatorController.hpp"
#include "engine/render/AssetError.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        engine::AnimatorController::Parse(fuzzkit::Text(data, size), "fuzz.json");
    } catch (const engine::AssetError&) {
    }
    return 0;
}
