#pragma once

#include <string_view>

namespace engine {

// Opens an address in the user's web browser (on a phone: the store page, for example).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Returns false, opening nothing, for an address IsAllowedUrl refuses or when no browser starts.
    virtual bool Open(std::string_view url) = 0;
    virtual void Update(double) {}

    // Only absolute http:// and https:// addresses with a host, at most 2048 characters, and with no
    // spaces or control characters: anything else could start another program or read local files.
    static bool IsAllowedUrl(std::string_view url);
};

} // namespace engine
