#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

// What a suspended sequence waits for.
enum class WaitKind { None, Seconds, Frame, EndOfFrame };

// A timed sequence: a C++20 coroutine that the Scheduler resumes in game time.
// Write `Task Foo() { ...; co_await WaitSeconds{1}; ... }` and start it with a component's StartSequence.
class Task {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double waitSeconds = 0;
        std::exception_ptr error;

        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle(h) {}
    Task(Task&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle, {}); }
    bool Valid() const { return static_cast<bool>(handle); }

private:
    void Reset() {
        if (handle) {
            handle.destroy();
            handle = {};
        }
    }
    Handle handle;
};

namespace detail {
template <WaitKind Kind> struct WaitAwaiter {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().waitKind = Kind;
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};
} // namespace detail

// Waits this many seconds of game time (stands still while the time scale is 0).
inline detail::WaitAwaiter<WaitKind::Seconds> WaitSeconds(double seconds) {
    return {seconds};
}
// Waits until the next frame.
inline detail::WaitAwaiter<WaitKind::Frame> NextFrame() {
    return {};
}
// Waits until the current frame has been drawn.
inline detail::WaitAwaiter<WaitKind::EndOfFrame> EndOfFrame() {
    return {};
}

} // namespace engine
