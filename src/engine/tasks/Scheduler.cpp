/*
 * Drives coroutine sequences and delayed callbacks from a clock and frame number that the caller
 * passes in. Start runs a sequence to its first suspension; the awaiter leaves the wait kind and
 * length in the promise, and Resume turns them into the due time and frame that Tick or EndOfFrame
 * later tests. Sequences and callbacks may start, stop or clear work while the vectors are being
 * walked, so entries are marked, found again by id and erased in Compact, which the ticking flag
 * holds back until the walk is over.
 */
#include "engine/tasks/Scheduler.hpp"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
// Frame times summed in floating point fall a hair short of round figures (sixty 1/60 s frames
// give 0.9999...), which would make a one-second wait end a frame late.
constexpr double DueTolerance = 1e-7; // s
} // namespace

Scheduler::~Scheduler() {
    Clear();
}

// A coroutine that is executing cannot be destroyed, so its handle is skipped here although its
// entry goes. Resume still holds that handle, finds the entry missing when control returns, and
// destroys it then.
void Scheduler::Clear() {
    for (auto& s : sequences) {
        if (s.handle && !s.running) {
            s.handle.destroy();
            s.handle = {};
        }
    }
    sequences.clear();
    calls.clear();
}

SequenceId Scheduler::Start(Owner owner, Task task, double now, std::int64_t frame) {
    if (!task.Valid()) {
        // Ids count from 1, so 0 matches no entry.
        return 0;
    }
    Sequence s;
    s.id = nextId++;
    s.owner = owner;
    // Release empties the task, whose destructor would otherwise destroy the coroutine while the
    // entry still refers to it.
    s.handle = task.Release();
    SequenceId id = s.id;
    sequences.push_back(s);
    // Resume by id: the vector may grow while the sequence runs.
    Resume(sequences.back(), now, frame);
    return id;
}

void Scheduler::Resume(Sequence& entry, double now, std::int64_t frame) {
    SequenceId id = entry.id;
    Task::Handle h = entry.handle;
    // While this is set, Tick and EndOfFrame do not re-enter the coroutine, and Clear and Compact
    // do not destroy it.
    entry.running = true;
    // Wiped so that the previous wait is not taken for a new one.
    h.promise().waitKind = WaitKind::None;
    h.resume();
    // Find the entry again; starting other sequences inside may have moved it.
    auto it =
        std::find_if(sequences.begin(), sequences.end(), [id](const Sequence& s) { return s.id == id; });
    if (it == sequences.end()) {
        // Everything was cleared while it ran (its scene went away).
        h.destroy();
        return;
    }
    Sequence& s = *it;
    s.running = false;
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            errors.emplace_back(std::string("sequence failed: ") + e.what());
        } catch (...) {
            errors.emplace_back("sequence failed with an unknown error");
        }
        s.stopped = true;
    }
    // The final suspend keeps a finished coroutine's frame alive, so its error and done state can
    // still be read here; it then has to be destroyed by hand.
    if (h.done()) {
        s.stopped = true;
    }
    if (s.stopped) {
        h.destroy();
        s.handle = {};
        return;
    }
    s.suspendedFrame = frame;
    // Counts only for a wait in seconds: resumed at 12.0 and waiting 1.5, the sequence is due at
    // 13.5.
    s.due = now + h.promise().waitSeconds;
}

void Scheduler::Stop(SequenceId id) {
    for (auto& s : sequences) {
        if (s.id == id) {
            s.stopped = true;
        }
    }
    if (!ticking) {
        Compact();
    }
}

void Scheduler::StopAll(Owner owner) {
    for (auto& s : sequences) {
        if (s.owner == owner) {
            s.stopped = true;
        }
    }
    if (!ticking) {
        Compact();
    }
}

bool Scheduler::Running(SequenceId id) const {
    return std::any_of(sequences.begin(), sequences.end(),
                       [id](const Sequence& s) { return s.id == id && !s.stopped && s.handle; });
}

int Scheduler::RunningCount(Owner owner) const {
    return static_cast<int>(std::count_if(sequences.begin(), sequences.end(), [owner](const Sequence& s) {
        return s.owner == owner && !s.stopped && s.handle;
    }));
}

void Scheduler::Invoke(Owner owner, std::string name, double delay, std::function<void()> call, double now) {
    // A negative delay counts as zero. The order number settles ties, so calls with equal due
    // times run in the order they were added.
    calls.push_back(
        Call{owner, std::move(name), now + std::max(0.0, delay), nextOrder++, std::move(call), false});
}

void Scheduler::CancelInvoke(Owner owner, std::string_view name) {
    for (auto& c : calls) {
        if (c.owner == owner && c.name == name) {
            // Only marked, because this may be called from inside a delayed call; Compact removes
            // it.
            c.cancelled = true;
        }
    }
}

void Scheduler::CancelInvokes(Owner owner) {
    for (auto& c : calls) {
        if (c.owner == owner) {
            c.cancelled = true;
        }
    }
}

bool Scheduler::IsInvoking(Owner owner, std::string_view name) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& c) { return c.owner == owner && c.name == name && !c.cancelled; });
}

void Scheduler::Tick(double now, std::int64_t frame) {
    ticking = true;
    // Only sequences that existed when the tick began; new ones already ran to their first wait.
    std::size_t count = sequences.size();
    // The second test matters when a resumed sequence calls Clear and the vector shrinks under the
    // loop.
    for (std::size_t i = 0; i < count && i < sequences.size(); ++i) {
        Sequence& s = sequences[i];
        // The frame test keeps a sequence that suspended in this frame from going on again before
        // the next one, however short its wait.
        if (s.stopped || !s.handle || s.running || s.suspendedFrame >= frame) {
            continue;
        }
        WaitKind kind = s.handle.promise().waitKind;
        bool due = (kind == WaitKind::Frame) || (kind == WaitKind::Seconds && now + DueTolerance >= s.due);
        if (due) {
            Resume(s, now, frame);
        }
    }
    // Delayed calls in the order they fall due; a call may add or cancel others.
    for (;;) {
        // Searched afresh after each call, since the last one may have changed the vector. A call
        // added with zero delay therefore still runs in this tick.
        Call* next = nullptr;
        for (auto& c : calls) {
            if (!c.cancelled && c.due <= now + DueTolerance &&
                (!next || c.due < next->due || (c.due == next->due && c.order < next->order))) {
                next = &c;
            }
        }
        if (!next) {
            break;
        }
        // Marked and moved out before running: the call may grow the vector, which leaves this
        // pointer dangling, or invoke the same name again without being mistaken for the old
        // entry.
        next->cancelled = true;
        auto fn = std::move(next->call);
        try {
            fn();
        } catch (const std::exception& e) {
            errors.emplace_back(std::string("delayed call failed: ") + e.what());
        }
    }
    ticking = false;
    Compact();
}

void Scheduler::EndOfFrame(double now, std::int64_t frame) {
    ticking = true;
    std::size_t count = sequences.size();
    for (std::size_t i = 0; i < count && i < sequences.size(); ++i) {
        Sequence& s = sequences[i];
        // Unlike in Tick, a sequence that suspended in this same frame qualifies. One that waits
        // for the end of the frame again is not resumed twice, as the loop passes each index once.
        if (!s.stopped && s.handle && !s.running && s.handle.promise().waitKind == WaitKind::EndOfFrame &&
            s.suspendedFrame <= frame) {
            Resume(s, now, frame);
        }
    }
    ticking = false;
    Compact();
}

std::vector<std::string> Scheduler::TakeErrors() {
    return std::exchange(errors, {});
}

void Scheduler::Compact() {
    for (auto& s : sequences) {
        if (s.stopped && s.handle && !s.running) {
            s.handle.destroy();
            s.handle = {};
        }
    }
    std::erase_if(sequences, [](const Sequence& s) { return !s.handle && !s.running; });
    std::erase_if(calls, [](const Call& c) { return c.cancelled; });
}

} // namespace engine
