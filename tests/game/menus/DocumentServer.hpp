#pragma once

#include "LoopbackHttpServer.hpp"

#include <map>
#include <mutex>
#include <string>
#include <vector>

// The loopback server for the update prompt's tests: each path answers with the status, body and
// delay it was given; any other path answers 404. Stops when destroyed.
class DocumentServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        double delaySeconds = 0;
    };

    DocumentServer();

    void Set(const std::string& path, Answer answer);
    bool IsRunning() const { return server.IsRunning(); }
    std::string Url(const std::string& path) const { return server.Url(path); }
    std::vector<std::string> Paths() { return server.Paths(); }

private:
    void Respond(const std::string& path, LoopbackHttpServer::Exchange& exchange);

    // Before the server: its threads read the answers until it is gone.
    std::mutex mutex;
    std::map<std::string, Answer> answers;
    LoopbackHttpServer server;
};
