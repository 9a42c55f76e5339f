#pragma once

#include "engine/services/HttpRequest.hpp"

#include <cstddef>
#include <memory>
#include <string_view>

namespace engine {

// Plain HTTP GET without blocking the frame: Fetch starts the request and returns its handle;
// the app calls Poll() once per frame, after which handles report Done() and their Result().
// Only http and https addresses are fetched, also when redirected.
class HttpFetcher {
public:
    virtual ~HttpFetcher() = default;

    virtual std::shared_ptr<HttpRequest> Fetch(std::string_view url, double timeoutSeconds,
                                               std::size_t maxBytes) = 0;
    virtual void Poll() = 0;

    // True for an absolute http:// or https:// address with a host and no spaces or control characters.
    static bool IsFetchableUrl(std::string_view url);
};

} // namespace engine
