/*
 * Maps request paths to fixed HTTP responses, built as raw text so that fetcher tests can meet
 * slow, large, chunked and redirected answers. The constructor hands the loopback server a
 * callback into Respond, which sends the reply for one request through its Exchange.
 */
#include "TestHttpServer.hpp"

namespace engine {

namespace {

constexpr double SlowAnswerDelay = 3;        // s before /slow answers
constexpr std::size_t BigBodyBytes = 100000; // bytes in /big and /big-chunked

// The length is taken from the body, so "hello fernhop" announces 13. Any extra text must be whole
// header lines ending in \r\n, because the blank line that ends the headers follows directly.
std::string Answer(int status, const std::string& reason, const std::string& body,
                   const std::string& extra = "") {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra +
           "\r\n" + body;
}

std::string Redirect(const std::string& location) {
    return Answer(302, "Found", "", "Location: " + location + "\r\n");
}

} // namespace

TestHttpServer::TestHttpServer()
    : server([this](const std::string& path, LoopbackHttpServer::Exchange& exchange) {
          Respond(path, exchange);
      }) {}

void TestHttpServer::Respond(const std::string& path, LoopbackHttpServer::Exchange& exchange) {
    if (path == "/ok") {
        exchange.Send(Answer(200, "OK", "hello fernhop"));
    } else if (path == "/slow") {
        // Answers even when the server is stopping: the client sees the late body or a closed socket.
        exchange.Wait(SlowAnswerDelay);
        exchange.Send(Answer(200, "OK", "late"));
    } else if (path == "/big") {
        exchange.Send(Answer(200, "OK", std::string(BigBodyBytes, 'x')));
    } else if (path == "/big-chunked") {
        exchange.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        // 3e8 below is 1000 in hexadecimal, the size of this chunk; change both together or the
        // framing breaks. 100 chunks make up the 100000 bytes, and the zero-length chunk ends the
        // body.
        const std::string chunk(1000, 'y');
        for (std::size_t sent = 0; sent < BigBodyBytes && !exchange.Stopping(); sent += chunk.size()) {
            exchange.Send("3e8\r\n" + chunk + "\r\n");
        }
        exchange.Send("0\r\n\r\n");
    } else if (path == "/to-ok") {
        exchange.Send(Redirect(server.Url("/ok")));
    } else if (path == "/to-file") {
        exchange.Send(Redirect("file:///etc/passwd"));
    } else if (path == "/to-ftp") {
        // Uses this server's own port, so a client that wrongly followed the redirect would reach
        // a live listener.
        exchange.Send(Redirect("ftp://127.0.0.1:" + std::to_string(server.Port()) + "/ok"));
    } else if (path == "/loop") {
        exchange.Send(Redirect(server.Url("/loop")));
    } else {
        exchange.Send(Answer(404, "Not Found", "nope"));
    }
}

} // namespace engine
