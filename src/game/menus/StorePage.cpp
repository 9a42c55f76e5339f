/*
 * Builds the store address for this application and hands it to the platform's browser service.
 * The identifier is percent-encoded byte by byte, while the configured page address is used as it
 * stands.
 */
#include "game/menus/StorePage.hpp"

#include "engine/core/EngineContext.hpp"
#include "engine/services/GameConfig.hpp"
#include "engine/services/Services.hpp"

namespace game {

namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string PercentEncoded(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned so that bytes from 0x80 up give a table index of 0 to 15 after the shift,
    // not a negative one.
    for (unsigned char c : text) {
        if (Unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: '/' is 0x2F, so it becomes "%2F".
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
    return out;
}

} // namespace

std::string StorePageUrl(std::string_view page, std::string_view applicationId) {
    std::string url(page);
    url += page.find('?') == std::string_view::npos ? "?id=" : "&id=";
    url += PercentEncoded(applicationId);
    return url;
}

bool OpenStorePage(engine::EngineContext& context) {
    if (context.services == nullptr) {
        return false;
    }
    // With no config loaded, the default member values of GameConfig supply the page.
    std::string page = context.config != nullptr ? context.config->storePage : engine::GameConfig{}.storePage;
    std::string url = StorePageUrl(page, context.services->Device().ApplicationId());
    if (!context.services->Browser().Open(url)) {
        context.log.Debug("store page not opened: " + url);
        return false;
    }
    return true;
}

} // namespace game
