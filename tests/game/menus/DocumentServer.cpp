#include "DocumentServer.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int PollMs = 10;           // ms between checks of the stop flag
constexpr int ReadDeadlineMs = 3000; // ms a client may take to send its request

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

} // namespace

DocumentServer::DocumentServer() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        return;
    }
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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

DocumentServer::~DocumentServer() {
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

void DocumentServer::Set(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex);
    answers[path] = std::move(answer);
}

std::string DocumentServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::vector<std::string> DocumentServer::Paths() {
    std::lock_guard lock(mutex);
    return paths;
}

void DocumentServer::AcceptLoop() {
    while (!stopping) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, PollMs) <= 0) {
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

void DocumentServer::Serve(int client) {
    std::string request;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReadDeadlineMs);
    while (request.find("\r\n\r\n") == std::string::npos && !stopping &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, PollMs) <= 0) {
            continue;
        }
        char buffer[1024];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    std::string path;
    if (auto first = request.find(' '); first != std::string::npos) {
        path = request.substr(first + 1, request.find(' ', first + 1) - first - 1);
    }
    Answer answer{404, "nope", 0};
    {
        std::lock_guard lock(mutex);
        paths.push_back(path);
        if (auto it = answers.find(path); it != answers.end()) {
            answer = it->second;
        }
    }
    const auto due = std::chrono::steady_clock::now() + std::chrono::duration<double>(answer.delaySeconds);
    while (!stopping && std::chrono::steady_clock::now() < due) {
        std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
    }
    if (!stopping) {
        SendAll(client, "HTTP/1.1 " + std::to_string(answer.status) +
                            " X\r\nContent-Length: " + std::to_string(answer.body.size()) +
                            "\r\nConnection: close\r\n\r\n" + answer.body);
    }
    ::close(client);
}
