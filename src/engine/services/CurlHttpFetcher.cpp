#include "engine/services/CurlHttpFetcher.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

namespace engine {

namespace {

constexpr long MaxRedirects = 5;            // redirects followed before giving up
constexpr double MinTimeout = 0.001;        // s; shorter or invalid limits are raised to this
constexpr double MaxTimeout = 600.0;        // s; longer limits are lowered to this
constexpr long MaxConnectTimeoutMs = 10000; // ms allowed for connecting, within the whole limit
constexpr std::size_t MaxDeclaredSize = std::size_t{1} << 40; // bytes; keeps the limit within curl_off_t
constexpr const char* AllowedProtocols = "http,https";
constexpr const char* UserAgent = "Fernhop";

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (bytes > transfer.maxBytes - transfer.body.size()) {
        transfer.tooLarge = true;
        return 0; // makes libcurl abort the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

long TimeoutMs(double seconds) {
    if (!std::isfinite(seconds) || seconds < MinTimeout) {
        seconds = MinTimeout;
    }
    return static_cast<long>(std::min(seconds, MaxTimeout) * 1000.0);
}

HttpResult Run(const std::string& url, long timeoutMs, std::size_t maxBytes,
               const std::atomic<bool>& stopping) {
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "could not start the HTTP client";
        return result;
    }
    Transfer transfer;
    transfer.maxBytes = maxBytes;
    transfer.stopping = &stopping;
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, AllowedProtocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, AllowedProtocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, MaxConnectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<std::size_t>(maxBytes, MaxDeclaredSize)));
    // Decoded bytes are what count against the limit, so a small compressed answer cannot grow past it.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, UserAgent);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);

    const std::string detail = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "response larger than " + std::to_string(maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.error = "timed out after " + std::to_string(timeoutMs) + " ms";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        result.error = "refused: only http and https addresses are fetched (" + detail + ")";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.error = "cancelled";
    } else if (code != CURLE_OK) {
        result.error = detail;
    } else if (result.status >= 400) {
        result.error = "HTTP status " + std::to_string(result.status);
    }
    if (result.Ok()) {
        result.body = std::move(transfer.body);
    } else if (!transfer.tooLarge) {
        result.body = std::move(transfer.body); // an error page may still say something useful
    }
    return result;
}

} // namespace

CurlHttpFetcher::CurlHttpFetcher(Log& logTo) : log(logTo) {
    curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!curlReady) {
        log.Error("http: libcurl could not be initialised; every fetch will fail");
    }
}

CurlHttpFetcher::~CurlHttpFetcher() {
    stopping = true;
    for (auto& entry : running) {
        entry.worker.join();
    }
    running.clear();
    if (curlReady) {
        curl_global_cleanup();
    }
}

std::shared_ptr<HttpRequest> CurlHttpFetcher::Fetch(std::string_view url, double timeoutSeconds,
                                                    std::size_t maxBytes) {
    auto request = std::make_shared<HttpRequest>(std::string(url));
    if (!IsFetchableUrl(url)) {
        request->Finish({0, {}, "refused: only http and https addresses are fetched"});
        refused.push_back(request);
        return request;
    }
    if (!curlReady) {
        request->Finish({0, {}, "the HTTP client is not available"});
        refused.push_back(request);
        return request;
    }
    const long timeoutMs = TimeoutMs(timeoutSeconds);
    try {
        std::thread worker([request, address = std::string(url), timeoutMs, maxBytes, this] {
            request->Finish(Run(address, timeoutMs, maxBytes, stopping));
        });
        running.push_back({request, std::move(worker)});
    } catch (const std::system_error& error) {
        request->Finish({0, {}, std::string("could not start the fetch: ") + error.what()});
        refused.push_back(request);
    }
    return request;
}

void CurlHttpFetcher::Poll() {
    const auto report = [this](const HttpRequest& request) {
        if (!request.Result().Ok()) {
            log.Debug("http: " + request.Url() + ": " + request.Result().error);
        }
    };
    for (auto& request : refused) {
        request->Publish();
        report(*request);
    }
    refused.clear();
    std::erase_if(running, [&](Running& entry) {
        if (!entry.request->Publish()) {
            return false;
        }
        // The worker's last act was to finish the request, so this join does not wait.
        entry.worker.join();
        report(*entry.request);
        return true;
    });
}

} // namespace engine
