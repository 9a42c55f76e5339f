// A recorded input file.
#include "FuzzKit.hpp"

#include "engine/input/Input.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/InputScriptError.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        engine::InputScript script = engine::InputScript::Parse(fuzzkit::Text(data, size), "fuzz.input");
        engine::Input input;
        script.Apply(script.lastFrame(), input);
        static_cast<void>(script.FrameTime(script.lastFrame()));
    } catch (const engine::InputScriptError&) {
    }
    return 0;
}
