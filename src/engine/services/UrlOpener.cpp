/*
 * Decides whether an address may be opened, refusing at the first failed check: length, bytes,
 * scheme, then host.
 */
#include "engine/services/UrlOpener.hpp"

#include <cctype>

namespace engine {

namespace {

constexpr std::size_t MaxUrlLength = 2048; // characters

// Only `text` is lowered, so `prefix` must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool UrlOpener::IsAllowedUrl(std::string_view url) {
    if (url.size() > MaxUrlLength) {
        return false;
    }
    for (const char c : url) {
        // Without the cast, bytes above 0x7f could be negative and be refused as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    const std::size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    return !authority.empty() && authority.front() != ':';
}

} // namespace engine
