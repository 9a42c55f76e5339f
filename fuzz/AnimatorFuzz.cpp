// An animation state machine.
#include "FuzzKit.hpp"

#include "engine/render/AnimatorController.hpp"
#include "engine/render/AssetError.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto controller = engine::AnimatorController::Parse(fuzzkit::Text(data, size), "fuzz.json");
        // Keyed clips are sampled before, inside and past their keys, as a playing animator does.
        for (const engine::AnimatorState& state : controller.States()) {
            const float length = state.Length();
            for (const engine::TransformTrack& track : state.tracks) {
                for (float t : {-1.0f, 0.0f, length * 0.37f, length, length + 1}) {
                    (void)track.Sample(t);
                }
            }
        }
    } catch (const engine::AssetError&) {
    }
    return 0;
}
