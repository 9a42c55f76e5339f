#pragma once

#include "engine/core/Log.hpp"
#include "engine/services/HttpFetcher.hpp"

#include <atomic>
#include <thread>
#include <vector>

namespace engine {

// Fetches with libcurl, one worker thread per fetch. Destroying the fetcher aborts the fetches
// still running and waits for their threads, which takes at most about a second.
class CurlHttpFetcher : public HttpFetcher {
public:
    explicit CurlHttpFetcher(Log& logTo);
    ~CurlHttpFetcher() override;
    CurlHttpFetcher(const CurlHttpFetcher&) = delete;
    CurlHttpFetcher& operator=(const CurlHttpFetcher&) = delete;

    std::shared_ptr<HttpRequest> Fetch(std::string_view url, double timeoutSeconds,
                                       std::size_t maxBytes) override;
    void Poll() override;

    std::size_t RunningCount() const { return running.size(); }

private:
    struct Running {
        std::shared_ptr<HttpRequest> request;
        std::thread worker;
    };

    Log& log;
    bool curlReady = false;
    std::atomic<bool> stopping{false};
    std::vector<Running> running;
    std::vector<std::shared_ptr<HttpRequest>> refused;
};

} // namespace engine
