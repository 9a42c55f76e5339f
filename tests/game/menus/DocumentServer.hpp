#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP/1.1 server on 127.0.0.1 for the update prompt's tests: each path answers with the
// status, body and delay it was given; any other path answers 404. Stops when destroyed.
class DocumentServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        double delaySeconds = 0;
    };

    DocumentServer();
    ~DocumentServer();
    DocumentServer(const DocumentServer&) = delete;
    DocumentServer& operator=(const DocumentServer&) = delete;

    void Set(const std::string& path, Answer answer);
    bool IsRunning() const { return listener >= 0; }
    std::string Url(const std::string& path) const;
    std::vector<std::string> Paths();

private:
    void AcceptLoop();
    void Serve(int client);

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::mutex mutex;
    std::map<std::string, Answer> answers;
    std::vector<std::thread> clients;
    std::vector<std::string> paths;
};
