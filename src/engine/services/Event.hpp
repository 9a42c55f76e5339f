#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A list of subscribers that a service notifies. A handler may subscribe or unsubscribe anyone,
// itself included, while the event is being delivered: a handler removed during delivery is not
// called any more, one added during delivery waits for the next emission.
template <typename... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Subscribe(Handler handler) {
        const Token token = nextToken++;
        handlers.emplace_back(token, std::make_shared<Handler>(std::move(handler)));
        return token;
    }

    void Unsubscribe(Token token) {
        std::erase_if(handlers, [token](const auto& entry) { return entry.first == token; });
    }

    void Emit(const Args&... args) {
        const auto snapshot = handlers;
        for (const auto& [token, handler] : snapshot) {
            if (IsSubscribed(token) && *handler) {
                (*handler)(args...);
            }
        }
    }

    bool IsSubscribed(Token token) const {
        for (const auto& entry : handlers) {
            if (entry.first == token) {
                return true;
            }
        }
        return false;
    }

    std::size_t SubscriberCount() const { return handlers.size(); }

private:
    std::vector<std::pair<Token, std::shared_ptr<Handler>>> handlers;
    Token nextToken = 1;
};

} // namespace engine
