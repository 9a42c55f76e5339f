#pragma once

#include "LoopbackHttpServer.hpp"

#include <string>
#include <vector>

namespace engine {

// The loopback server with canned answers, for the fetcher's tests:
//   /ok            200 "hello fernhop"
//   /slow          answers only after 3 s
//   /big           200 with a 100000-byte body and its Content-Length
//   /big-chunked   200 with a 100000-byte chunked body, no length announced
//   /to-ok         302 to /ok
//   /to-file       302 to file:///etc/passwd
//   /to-ftp        302 to an ftp:// address on this server
//   /loop          302 to itself
//   anything else  404 "nope"
class TestHttpServer {
public:
    TestHttpServer();

    bool IsRunning() const { return server.IsRunning(); }
    std::string Url(const std::string& path) const { return server.Url(path); }
    // The request paths served so far.
    std::vector<std::string> Paths() { return server.Paths(); }

private:
    void Respond(const std::string& path, LoopbackHttpServer::Exchange& exchange);

    LoopbackHttpServer server;
};

} // namespace engine
