// The update document fetched from the web.
#include "FuzzKit.hpp"

#include "game/menus/UpdatePopup.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    game::UpdatePopup::ReadOffer(fuzzkit::Text(data, size), why);
    return 0;
}
