#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// A tiny HTTP/1.1 server on 127.0.0.1 with canned answers, for the fetcher's tests:
//   /ok            200 "hello fernhop"
//   /slow          answers only after 3 s
//   /big           200 with a 100000-byte body and its Content-Length
//   /big-chunked   200 with a 100000-byte chunked body, no length announced
//   /to-ok         302 to /ok
//   /to-file       302 to file:///etc/passwd
//   /to-ftp        302 to an ftp:// address on this server
//   /loop          302 to itself
//   anything else  404 "nope"
// It stops by itself when destroyed, and never waits on a client longer than a few seconds.
class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool IsRunning() const { return listener >= 0; }
    std::string Url(const std::string& path) const;
    // The request paths served so far.
    std::vector<std::string> Paths();

private:
    void AcceptLoop();
    void Serve(int client);

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::mutex mutex;
    std::vector<std::thread> clients;
    std::vector<std::string> paths;
};

} // namespace engine
