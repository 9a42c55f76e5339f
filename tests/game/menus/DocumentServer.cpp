/*
 * Serves canned answers over loopback; tests fill the table while server threads read it, under
 * one mutex.
 */
#include "DocumentServer.hpp"

DocumentServer::DocumentServer()
    : server([this](const std::string& path, LoopbackHttpServer::Exchange& exchange) {
          Respond(path, exchange);
      }) {}

void DocumentServer::Set(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex);
    answers[path] = std::move(answer);
}

void DocumentServer::Respond(const std::string& path, LoopbackHttpServer::Exchange& exchange) {
    Answer answer{404, "nope", 0};
    {
        std::lock_guard lock(mutex);
        // Copies the answer so the lock is released before the wait; a slow path then holds up
        // neither Set nor other requests.
        if (auto it = answers.find(path); it != answers.end()) {
            answer = it->second;
        }
    }
    // Nothing is sent when the wait returns false.
    if (exchange.Wait(answer.delaySeconds)) {
        exchange.Send("HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Length: " +
                      std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
    }
}
