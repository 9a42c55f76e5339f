/*
 * Runs HTTP fetches through libcurl, one blocking transfer per worker thread, and hands the
 * outcomes over when polled. Fetch creates the request, starts a worker that calls Run and Finish,
 * and parks the request in running; a request that cannot start is finished at once and parked in
 * refused. Poll then publishes from both lists, so even an immediate refusal is announced there
 * and not from inside Fetch. The workers share the opened library and the stopping flag, which the
 * destructor sets to cut transfers short before it joins them.
 */
#include "engine/services/CurlHttpFetcher.hpp"

// Only the declarations: the functions are looked up in the library once it is opened.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

namespace engine {

// libcurl, opened when the first fetch needs it. Most runs never fetch, and linking it would make
// every start map and resolve the thirty-odd libraries it brings with it.
struct CurlLibrary {
    // These are only the types of the curl functions. decltype does not evaluate its operand, so
    // naming the functions here creates no link-time need for libcurl.
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_global_cleanup) globalCleanup = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    // True only once globalInit has succeeded. Open can drop a half-bound object, whose
    // globalCleanup may still be null, and the destructor must not call it then.
    bool initialised = false;

    // Null with `error` set when the library or one of its functions is missing.
    static std::unique_ptr<CurlLibrary> Open(std::string& error) {
        void* handle = nullptr;
        for (const char* name : {"libcurl.so.4", "libcurl.so"}) {
            // RTLD_NOW makes unresolved symbols fail here and not in the middle of a transfer;
            // RTLD_LOCAL keeps the library's symbols out of later lookups by other libraries.
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) {
                break;
            }
        }
        if (!handle) {
            const char* why = dlerror();
            error = std::string("libcurl could not be loaded: ") + (why ? why : "not found");
            return nullptr;
        }
        // The library stays loaded for the rest of the run: its TLS back end may have registered
        // exit handlers that must still find their code.
        auto lib = std::make_unique<CurlLibrary>();
        bool found = true;
        // Looks up one function and casts it to the type of the field it fills. Only the first
        // missing symbol is written to error; later lookups still run but leave that message
        // alone.
        auto bind = [&](auto& fn, const char* symbol) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, symbol));
            if (!fn && found) {
                found = false;
                error = std::string("libcurl has no ") + symbol;
            }
        };
        bind(lib->globalInit, "curl_global_init");
        bind(lib->globalCleanup, "curl_global_cleanup");
        bind(lib->easyInit, "curl_easy_init");
        bind(lib->easySetopt, "curl_easy_setopt");
        bind(lib->easyPerform, "curl_easy_perform");
        bind(lib->easyGetinfo, "curl_easy_getinfo");
        bind(lib->easyCleanup, "curl_easy_cleanup");
        bind(lib->easyStrerror, "curl_easy_strerror");
        if (!found) {
            return nullptr;
        }
        if (lib->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            error = "libcurl could not be initialised";
            return nullptr;
        }
        lib->initialised = true;
        return lib;
    }

    ~CurlLibrary() {
        if (initialised) {
            globalCleanup();
        }
    }
};

namespace {

constexpr long MaxRedirects = 5;            // redirects followed before giving up
constexpr double MinTimeout = 0.001;        // s; shorter or invalid limits are raised to this
constexpr double MaxTimeout = 600.0;        // s; longer limits are lowered to this
constexpr long MaxConnectTimeoutMs = 10000; // ms allowed for connecting, within the whole limit
// Casting a huge size_t, such as its maximum value, straight to the signed curl_off_t would give a
// negative limit.
constexpr std::size_t MaxDeclaredSize = std::size_t{1} << 40; // bytes; keeps the limit within curl_off_t
constexpr const char* AllowedProtocols = "http,https";
constexpr const char* UserAgent = "Fernhop";

// State the two callbacks reach through their void pointer. It can live on Run's stack because
// easyPerform blocks until the transfer is over.
struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
};

// Appends a chunk if it still fits. The body never grows past maxBytes, so the subtraction cannot
// wrap: with a limit of 100 and 90 bytes held, a chunk of 10 is taken and one of 11 is refused
// whole.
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

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which Run
// reports as "cancelled".
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

// Converts to whole milliseconds within the two limits: 2.5 gives 2500, 900 gives 600000, and
// zero, negative, NaN or infinite input gives 1. The result must never be 0, which libcurl takes
// as no time limit at all.
long TimeoutMs(double seconds) {
    if (!std::isfinite(seconds) || seconds < MinTimeout) {
        seconds = MinTimeout;
    }
    return static_cast<long>(std::min(seconds, MaxTimeout) * 1000.0);
}

// Performs one transfer on the calling thread and turns its outcome into a result. It touches no
// fetcher state except the stopping flag, so several workers can run it at once, each with its own
// easy handle.
HttpResult Run(const CurlLibrary& lib, const std::string& url, long timeoutMs, std::size_t maxBytes,
               const std::atomic<bool>& stopping) {
    HttpResult result;
    CURL* curl = lib.easyInit();
    if (!curl) {
        result.error = "could not start the HTTP client";
        return result;
    }
    Transfer transfer;
    transfer.maxBytes = maxBytes;
    transfer.stopping = &stopping;
    char errorText[CURL_ERROR_SIZE] = {};

    lib.easySetopt(curl, CURLOPT_URL, url.c_str());
    lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, AllowedProtocols);
    // Redirect targets are held to the same protocols, so an http address cannot lead on to, say,
    // a file one.
    lib.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, AllowedProtocols);
    // easy_setopt is variadic and reads numeric options as long, hence the L suffixes and the long
    // constants.
    lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easySetopt(curl, CURLOPT_MAXREDIRS, MaxRedirects);
    lib.easySetopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // A limit of 3000 ms leaves 3000 for connecting; one of 30000 leaves 10000.
    lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, MaxConnectTimeoutMs));
    // Without this libcurl may use signals for its timeouts, which does not work in a process with
    // several threads.
    lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Lets libcurl refuse early when the server declares its size; Receive still enforces the
    // limit when no size is declared.
    lib.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::min<std::size_t>(maxBytes, MaxDeclaredSize)));
    // Decoded bytes are what count against the limit, so a small compressed answer cannot grow past it.
    lib.easySetopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    lib.easySetopt(curl, CURLOPT_USERAGENT, UserAgent);
    lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, Receive);
    lib.easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls the progress function only when this is 0, and without it a stop request would
    // go unseen.
    lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    lib.easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);
    lib.easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = lib.easyPerform(curl);
    // Must come before easyCleanup, which frees the handle. The status stays 0 if no response
    // arrived.
    lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    lib.easyCleanup(curl);

    // libcurl does not fill the buffer for every error, so the generic text for the code stands in
    // when it is empty.
    const std::string detail = errorText[0] != '\0' ? errorText : lib.easyStrerror(code);
    // Tested first because an abort from Receive comes back as a plain write error, whose text
    // would hide the real cause.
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

CurlHttpFetcher::CurlHttpFetcher(Log& logTo) : log(logTo) {}

// The flag must be set before joining, or a join could last as long as the transfer's time limit.
// The joins must finish before the members go, since the workers use stopping and the library, and
// destroying a joinable std::thread ends the program.
CurlHttpFetcher::~CurlHttpFetcher() {
    stopping = true;
    for (auto& entry : running) {
        entry.worker.join();
    }
    running.clear();
}

const CurlLibrary* CurlHttpFetcher::Curl() {
    // Set before the attempt, so a failed load is logged once and not tried again on later
    // fetches.
    if (!curlTried) {
        curlTried = true;
        std::string error;
        curl = CurlLibrary::Open(error);
        if (!curl) {
            log.Error("http: " + error + "; every fetch will fail");
        }
    }
    return curl.get();
}

std::shared_ptr<HttpRequest> CurlHttpFetcher::Fetch(std::string_view url, double timeoutSeconds,
                                                    std::size_t maxBytes) {
    auto request = std::make_shared<HttpRequest>(std::string(url));
    if (!IsFetchableUrl(url)) {
        request->Finish({0, {}, "refused: only http and https addresses are fetched"});
        refused.push_back(request);
        return request;
    }
    const CurlLibrary* lib = Curl();
    if (!lib) {
        request->Finish({0, {}, "the HTTP client is not available"});
        refused.push_back(request);
        return request;
    }
    const long timeoutMs = TimeoutMs(timeoutSeconds);
    try {
        // The worker owns a copy of the address, as the string_view may not outlive this call, and
        // shares ownership of the request, so the caller may drop its pointer early.
        std::thread worker([request, address = std::string(url), timeoutMs, maxBytes, lib, this] {
            request->Finish(Run(*lib, address, timeoutMs, maxBytes, stopping));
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
    // Entries whose request has nothing to publish yet stay for a later call. The thread must be
    // joined before its entry is erased.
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
