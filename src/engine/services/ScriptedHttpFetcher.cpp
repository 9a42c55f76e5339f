/*
 * Settles each request inside Fetch but holds it in pending until Poll publishes it, so even
 * refusals arrive through Poll.
 */
#include "engine/services/ScriptedHttpFetcher.hpp"

namespace engine {

std::shared_ptr<HttpRequest> ScriptedHttpFetcher::Fetch(std::string_view url, double, std::size_t maxBytes) {
    auto request = std::make_shared<HttpRequest>(std::string(url));
    // Recorded before the checks, so refused addresses are listed too.
    requests.emplace_back(url);
    HttpResult result;
    if (!IsFetchableUrl(url)) {
        result.error = "refused: only http and https addresses are fetched";
    } else if (const auto found = responses.find(url); found == responses.end()) {
        result.error = "no network connection";
    } else if (found->second.body.size() > maxBytes) {
        // A body of exactly maxBytes passes: with a limit of 10, 10 bytes are returned and 11 give
        // this error.
        result.error = "response larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        result = found->second;
    }
    request->Finish(std::move(result));
    pending.push_back(request);
    return request;
}

void ScriptedHttpFetcher::Poll() {
    for (auto& request : pending) {
        request->Publish();
    }
    pending.clear();
}

} // namespace engine
