#pragma once

#include "engine/tasks/Task.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

using SequenceId = std::uint64_t;

// Runs timed sequences and delayed calls by name, each belonging to an owner (a component).
// Stopping an owner's work never destroys a coroutine while it runs: it is marked and freed later.
class Scheduler {
public:
    using Owner = const void*;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs the sequence up to its first wait right away, as a phone engine does.
    SequenceId Start(Owner owner, Task task, double now, std::int64_t frame);
    void Stop(SequenceId id);
    void StopAll(Owner owner);
    bool Running(SequenceId id) const;
    int RunningCount(Owner owner) const;

    void Invoke(Owner owner, std::string name, double delay, std::function<void()> call, double now);
    void CancelInvoke(Owner owner, std::string_view name);
    void CancelInvokes(Owner owner);
    bool IsInvoking(Owner owner, std::string_view name) const;

    // Resumes sequences whose wait is over and runs delayed calls that are due (frame step 4).
    void Tick(double now, std::int64_t frame);
    // Resumes sequences waiting for the end of the frame (after drawing).
    void EndOfFrame(double now, std::int64_t frame);

    // Exceptions that escaped a sequence or a delayed call, as text, for the log.
    std::vector<std::string> TakeErrors();

    std::size_t Size() const { return sequences.size(); }
    // Called when nothing may still run (scene unloading); destroys every coroutine.
    void Clear();

private:
    struct Sequence {
        SequenceId id = 0;
        Owner owner = nullptr;
        Task::Handle handle;
        double due = 0; // game time, for WaitKind::Seconds
        std::int64_t suspendedFrame = 0;
        bool stopped = false;
        bool running = false;
    };
    struct Call {
        Owner owner = nullptr;
        std::string name;
        double due = 0;
        std::int64_t order = 0;
        std::function<void()> call;
        bool cancelled = false;
    };

    void Resume(Sequence& s, double now, std::int64_t frame);
    void Compact();

    std::vector<Sequence> sequences;
    std::vector<Call> calls;
    std::vector<std::string> errors;
    SequenceId nextId = 1;
    std::int64_t nextOrder = 0;
    bool ticking = false;
};

} // namespace engine
