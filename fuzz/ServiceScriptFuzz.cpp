// The --services text of headless runs.
#include "FuzzKit.hpp"

#include "engine/services/ServiceScript.hpp"

// Parses the bytes as a service script and, when that succeeds, turns the result back into text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    if (auto script = engine::ServiceScript::Parse(fuzzkit::Text(data, size), error)) {
        script->ToString();
    }
    return 0;
}
