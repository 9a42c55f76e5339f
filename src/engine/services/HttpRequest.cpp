/*
 * Finish parks the result under the mutex and Publish moves it to `result`, so Done() and Result()
 * need no lock.
 */
#include "engine/services/HttpRequest.hpp"

#include <utility>

namespace engine {

void HttpRequest::Finish(HttpResult finishedWith) {
    std::lock_guard lock(mutex);
    finishedResult = std::move(finishedWith);
    finished = true;
}

bool HttpRequest::Publish() {
    // A repeated move would overwrite `result` with a moved-from value.
    if (done) {
        return true;
    }
    std::lock_guard lock(mutex);
    if (finished) {
        result = std::move(finishedResult);
        done = true;
    }
    return done;
}

} // namespace engine
