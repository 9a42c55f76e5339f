// A text art source, parsed and resolved into pictures as the atlas builder does.
#include "FuzzKit.hpp"

#include "ArtError.hpp"
#include "ArtParser.hpp"
#include "ArtResolver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        atlas::ArtDocument document;
        atlas::ArtParser parser(document);
        parser.Parse(fuzzkit::Text(data, size), "fuzz.txt");
        atlas::ArtResolver(document).Resolve();
    } catch (const atlas::ArtError&) {
    }
    return 0;
}
