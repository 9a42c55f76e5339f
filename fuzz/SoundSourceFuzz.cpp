// A sound or music source, parsed as the sound builder does.
#include "FuzzKit.hpp"

#include "ClipLibrary.hpp"
#include "ParseError.hpp"
#include "SourceParser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        synth::ClipLibrary library;
        synth::SourceParser::ParseText(fuzzkit::Text(data, size), "fuzz.song", library);
    } catch (const synth::ParseError&) {
    }
    return 0;
}
