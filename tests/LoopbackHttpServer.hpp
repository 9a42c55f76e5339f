/*
 * Serves HTTP on a free loopback port with one thread that accepts and one further thread per
 * connection. A connection's thread reads the request head, records the path, calls the responder
 * with an Exchange tied to that socket, and closes the socket when the responder returns. The
 * threads share the stop flag, which they poll, and a mutex that guards the recorded paths.
 * Destruction raises the flag and then joins the threads, so a responder that waits for long has
 * to do it through the Exchange.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: each request's path goes to the responder, which
// writes the whole answer through the exchange it is handed; the connection closes after it. Stops
// when destroyed, and never waits on a client longer than a few seconds.
class LoopbackHttpServer {
public:
    static constexpr int PollMs = 10;           // ms between checks of the stop flag
    static constexpr int ReadDeadlineMs = 3000; // ms a client may take to send its request

    // Borrows the socket and the stop flag, so it is valid only during the responder call it was
    // made for.
    class Exchange {
    public:
        Exchange(int client, const std::atomic<bool>& stopping) : peer(client), serverStopping(stopping) {}

        // One send may take only part of the data, so the loop goes on from the first unsent byte.
        // An error, such as a client that has hung up, drops the rest silently, and MSG_NOSIGNAL
        // keeps it from raising SIGPIPE, which would end the test program.
        void Send(const std::string& data) {
            std::size_t sent = 0;
            while (sent < data.size()) {
                const ssize_t n = ::send(peer, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    return;
                }
                sent += static_cast<std::size_t>(n);
            }
        }
        bool Stopping() const { return serverStopping; }
        // Waits `seconds` unless the server stops first; false when it did.
        bool Wait(double seconds) {
            const auto due = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (!serverStopping && std::chrono::steady_clock::now() < due) {
                std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
            }
            return !serverStopping;
        }

    private:
        int peer;
        const std::atomic<bool>& serverStopping;
    };
    using Responder = std::function<void(const std::string& path, Exchange& exchange)>;

    // If any socket call fails, listener stays or becomes -1 and no thread starts, so a test
    // should look at IsRunning() before it uses the port.
    explicit LoopbackHttpServer(Responder responder) : respond(std::move(responder)) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listener < 0) {
            return;
        }
        const int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, and getsockname below reads back which one it
        // was.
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

    ~LoopbackHttpServer() {
        // The order matters: once the acceptor is joined, clients can no longer grow and may be
        // walked without the lock. The listener closes last because the accept loop still polls it
        // until then.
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

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool IsRunning() const { return listener >= 0; }
    int Port() const { return port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // The request paths served so far.
    std::vector<std::string> Paths() {
        std::lock_guard lock(mutex);
        return paths;
    }

private:
    // The short poll timeout brings the loop back to the stop flag, where a plain blocking accept
    // could hold up the destructor for ever.
    void AcceptLoop() {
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

    void Serve(int client) {
        std::string request;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReadDeadlineMs);
        // Reading ends at the blank line after the headers, so a request body is not waited for.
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
        // For "GET /a.json HTTP/1.1" the spaces are at 3 and 11, which gives the 7 characters from
        // 4 on. With no space, start + 1 wraps to 0, the second search fails too, and the path is
        // empty.
        const std::size_t start = request.find(' ');
        const std::size_t end = request.find(' ', start + 1);
        const std::string path = start == std::string::npos || end == std::string::npos
                                     ? ""
                                     : request.substr(start + 1, end - start - 1);
        {
            // The path is stored before the responder runs, so a test that has received its answer
            // finds it in Paths().
            std::lock_guard lock(mutex);
            paths.push_back(path);
        }
        Exchange exchange(client, stopping);
        respond(path, exchange);
        ::close(client);
    }

    // Runs on the connections' own threads, possibly several at once, so state it shares needs its
    // own locking.
    Responder respond;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::mutex mutex;
    // Finished threads stay here until the destructor joins them.
    std::vector<std::thread> clients;
    std::vector<std::string> paths;
};
