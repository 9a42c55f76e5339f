#pragma once

#include <mutex>
#include <string>

namespace engine {

// What one fetch ended with. A fetch that got an answer has its status code; `error` is empty
// only for a 2xx/3xx answer received whole within the limits.
struct HttpResult {
    long status = 0;
    std::string body;
    std::string error;

    bool Ok() const { return error.empty(); }
};

// The handle of one fetch. The main thread reads Done() and Result(), which change only when the
// fetcher's Poll() runs, so a frame sees a fetch end at a well-defined moment.
class HttpRequest {
public:
    explicit HttpRequest(std::string address) : url(std::move(address)) {}

    const std::string& Url() const { return url; }
    bool Done() const { return done; }
    // Meaningful once Done().
    const HttpResult& Result() const { return result; }

    // For fetchers: Finish may come from any thread; Publish from the main thread makes it visible
    // and returns whether the request is now done.
    void Finish(HttpResult finished);
    bool Publish();

private:
    std::string url;
    bool done = false;
    HttpResult result;

    std::mutex mutex;
    bool finished = false;
    HttpResult finishedResult;
};

} // namespace engine
