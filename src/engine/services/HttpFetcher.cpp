/*
 * Fetches accept exactly the addresses that UrlOpener allows.
 */
#include "engine/services/HttpFetcher.hpp"

#include "engine/services/UrlOpener.hpp"

namespace engine {

bool HttpFetcher::IsFetchableUrl(std::string_view url) {
    return UrlOpener::IsAllowedUrl(url);
}

} // namespace engine
