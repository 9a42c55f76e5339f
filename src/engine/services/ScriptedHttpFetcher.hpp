#pragma once

#include "engine/services/HttpFetcher.hpp"

#include <map>
#include <string>
#include <vector>

namespace engine {

// Headless fetching: no network. Each address answers with the result set for it, or else as
// an unreachable network would; either way at the next Poll().
class ScriptedHttpFetcher : public HttpFetcher {
public:
    void SetResponse(std::string_view url, HttpResult result) {
        responses[std::string(url)] = std::move(result);
    }
    void ClearResponses() { responses.clear(); }

    std::shared_ptr<HttpRequest> Fetch(std::string_view url, double timeoutSeconds,
                                       std::size_t maxBytes) override;
    void Poll() override;

    // Every address asked for, in order.
    const std::vector<std::string>& Requests() const { return requests; }

private:
    std::map<std::string, HttpResult, std::less<>> responses;
    std::vector<std::shared_ptr<HttpRequest>> pending;
    std::vector<std::string> requests;
};

} // namespace engine
