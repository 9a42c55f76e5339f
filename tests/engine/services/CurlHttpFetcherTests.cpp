/*
 * Runs the HTTP fetcher against a local test server and checks what callers can rely on: the
 * answers and errors, the size and time limits, which schemes are refused, and when libcurl is
 * loaded. Fetch returns a shared request handle at once, and its result is published only while
 * Poll runs, so most tests go through Wait, which polls until the handle is done. Two tests hold
 * off polling on purpose, to watch a fetch that is under way.
 */
#include "engine/services/CurlHttpFetcher.hpp"

#include "TestHttpServer.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double Timeout = 5.0;      // s, for fetches that should answer at once
// The expected errors in Answers spell this number out, so the two must change together.
constexpr std::size_t Limit = 10000; // bytes

class CurlHttpFetcherTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a server that isn't there.
    void SetUp() override { ASSERT_TRUE(server.IsRunning()); }

    // Polls as a frame loop would until the fetch is done, or gives up after ten seconds.
    HttpResult Wait(const std::shared_ptr<HttpRequest>& request) {
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        while (!request->Done() && Clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            fetcher.Poll();
        }
        // Not fatal: after giving up, the caller still gets whatever the request holds, and the
        // test is already marked as failed.
        EXPECT_TRUE(request->Done()) << request->Url();
        return request->Result();
    }

    TestHttpServer server;
    Log log;
    // Declared last so that it is destroyed first, while the log it was given and the server still
    // exist.
    CurlHttpFetcher fetcher{log};
};

TEST_F(CurlHttpFetcherTest, Answers) {
    // A status of 0 means that the status isn't compared, for fetches that end in an error other
    // than an HTTP status.
    const struct {
        const char* path;
        long status;
        const char* body;  // expected exactly when the fetch is ok
        const char* error; // part of the error; empty when the fetch is ok
    } cases[] = {
        {"/ok", 200, "hello fernhop", ""},
        {"/to-ok", 200, "hello fernhop", ""},
        {"/missing", 404, "", "HTTP status 404"},
        {"/big", 0, "", "larger than 10000 bytes"},
        {"/big-chunked", 0, "", "larger than 10000 bytes"},
        {"/to-file", 0, "", "refused"},
        {"/to-ftp", 0, "", "refused"},
        {"/loop", 0, "", "redirect"},
    };
    for (const auto& c : cases) {
        const HttpResult result = Wait(fetcher.Fetch(server.Url(c.path), Timeout, Limit));
        if (*c.error == '\0') {
            EXPECT_TRUE(result.Ok()) << c.path << ": " << result.error;
            EXPECT_EQ(result.status, c.status) << c.path;
            EXPECT_EQ(result.body, c.body) << c.path;
        } else {
            EXPECT_FALSE(result.Ok()) << c.path;
            EXPECT_NE(result.error.find(c.error), std::string::npos) << c.path << ": " << result.error;
            if (c.status != 0) {
                EXPECT_EQ(result.status, c.status) << c.path;
            }
            EXPECT_LE(result.body.size(), Limit) << c.path;
        }
    }
    EXPECT_EQ(fetcher.RunningCount(), 0u);
}

TEST_F(CurlHttpFetcherTest, ResultAppearsOnlyAtPoll) {
    const auto request = fetcher.Fetch(server.Url("/ok"), Timeout, Limit);
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (server.Paths().empty() && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The server has seen the request by now; the extra wait gives the answer time to arrive, so a
    // request still not done shows that only Poll publishes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(request->Done());
    fetcher.Poll();
    EXPECT_TRUE(request->Done());
    EXPECT_EQ(request->Result().body, "hello fernhop");
}

TEST_F(CurlHttpFetcherTest, TimeLimitEndsASlowFetch) {
    const auto started = Clock::now();
    const HttpResult result = Wait(fetcher.Fetch(server.Url("/slow"), 0.3, Limit));
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    EXPECT_NE(result.error.find("timed out"), std::string::npos) << result.error;
    // The lower bound leaves a little slack under the 0.3 s limit, and the upper one is well below
    // the ten seconds after which Wait gives up.
    EXPECT_GE(seconds, 0.25);
    EXPECT_LT(seconds, 2.0);
}

TEST_F(CurlHttpFetcherTest, OtherSchemesAreRefusedWithoutConnecting) {
    for (const char* url :
         {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "127.0.0.1/ok", ""}) {
        const HttpResult result = Wait(fetcher.Fetch(url, Timeout, Limit));
        EXPECT_NE(result.error.find("refused"), std::string::npos) << url << ": " << result.error;
        EXPECT_TRUE(result.body.empty()) << url;
    }
    EXPECT_TRUE(server.Paths().empty());
}

TEST_F(CurlHttpFetcherTest, DestroyingTheFetcherAbortsRunningFetches) {
    auto doomed = std::make_unique<CurlHttpFetcher>(log);
    // With a limit of 30 s, the quick end measured below can't come from the fetch timing out.
    const auto request = doomed->Fetch(server.Url("/slow"), 30.0, Limit);
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (server.Paths().empty() && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto started = Clock::now();
    doomed.reset();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - started).count(), 2.5);
    EXPECT_FALSE(request->Done()) << "the handle outlives its fetcher, never published";
}

// In a process of its own, so no earlier fetch has loaded the library yet.
TEST(CurlHttpFetcherLoading, LibcurlIsLoadedByTheFirstFetchNotByStarting) {
    // The threadsafe style starts the test program anew for the child, instead of only forking a
    // process that may already have libcurl loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // RTLD_NOLOAD makes dlopen report a library only if it is already loaded, so the probe doesn't
    // load it itself. The fetch's outcome is irrelevant; the exit code is 0 only if libcurl was
    // absent before Fetch and present right after it.
    EXPECT_EXIT(
        {
            const auto loaded = [] { return dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
            Log quiet;
            CurlHttpFetcher fetcher(quiet);
            const bool atStart = loaded();
            fetcher.Fetch("http://127.0.0.1:9/", 0.2, Limit);
            std::exit(!atStart && loaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace engine
