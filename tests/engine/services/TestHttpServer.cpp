#include "TestHttpServer.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr int PollMs = 10;           // ms between checks of the stop flag
constexpr int ReadDeadlineMs = 3000; // ms a client may take to send its request
constexpr auto SlowAnswerDelay = std::chrono::seconds(3);
constexpr std::size_t BigBodyBytes = 100000;

void SendAll(int socket, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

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

TestHttpServer::TestHttpServer() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        return;
    }
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        listener = -1;
        return;
    }
    port = ntohs(address.sin_port);
    acceptor = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    stopping = true;
    if (acceptor.joinable()) {
        acceptor.join();
    }
    for (auto& client : clients) {
        client.join();
    }
    if (listener >= 0) {
        ::close(listener);
    }
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::vector<std::string> TestHttpServer::Paths() {
    std::lock_guard lock(mutex);
    return paths;
}

void TestHttpServer::AcceptLoop() {
    while (!stopping) {
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, PollMs) <= 0) {
            continue;
        }
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) {
            continue;
        }
        std::lock_guard lock(mutex);
        clients.emplace_back([this, client] { Serve(client); });
    }
}

void TestHttpServer::Serve(int client) {
    std::string request;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReadDeadlineMs);
    while (request.find("\r\n\r\n") == std::string::npos && !stopping &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{client, POLLIN, 0};
        if (::poll(&waiting, 1, PollMs) <= 0) {
            continue;
        }
        char buffer[1024];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find(' ', start + 1);
    const std::string path = start == std::string::npos || end == std::string::npos
                                 ? ""
                                 : request.substr(start + 1, end - start - 1);
    {
        std::lock_guard lock(mutex);
        paths.push_back(path);
    }

    if (path == "/ok") {
        SendAll(client, Answer(200, "OK", "hello fernhop"));
    } else if (path == "/slow") {
        const auto answerAt = std::chrono::steady_clock::now() + SlowAnswerDelay;
        while (!stopping && std::chrono::steady_clock::now() < answerAt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
        }
        SendAll(client, Answer(200, "OK", "late"));
    } else if (path == "/big") {
        SendAll(client, Answer(200, "OK", std::string(BigBodyBytes, 'x')));
    } else if (path == "/big-chunked") {
        SendAll(client, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        const std::string chunk(1000, 'y');
        for (std::size_t sent = 0; sent < BigBodyBytes && !stopping; sent += chunk.size()) {
            SendAll(client, "3e8\r\n" + chunk + "\r\n");
        }
        SendAll(client, "0\r\n\r\n");
    } else if (path == "/to-ok") {
        SendAll(client, Redirect(Url("/ok")));
    } else if (path == "/to-file") {
        SendAll(client, Redirect("file:///etc/passwd"));
    } else if (path == "/to-ftp") {
        SendAll(client, Redirect("ftp://127.0.0.1:" + std::to_string(port) + "/ok"));
    } else if (path == "/loop") {
        SendAll(client, Redirect(Url("/loop")));
    } else {
        SendAll(client, Answer(404, "Not Found", "nope"));
    }
    ::close(client);
}

} // namespace engine
