#pragma once

#include "engine/core/Log.hpp"
#include "engine/services/HttpFetcher.hpp"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace engine {

struct CurlLibrary;

// Fetches with libcurl, one worker thread per fetch; the library is loaded by the first fetch. Destroying the
// fetcher aborts the fetches still running and waits for their threads, which takes at most about a second.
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

    // Loads libcurl the first time; null when it cannot be had (logged once).
    const CurlLibrary* Curl();

    Log& log;
    // Outlives the workers: the destructor joins them first.
    std::unique_ptr<CurlLibrary> curl;
    bool curlTried = false;
    std::atomic<bool> stopping{false};
    std::vector<Running> running;
    std::vector<std::shared_ptr<HttpRequest>> refused;
};

} // namespace engine
