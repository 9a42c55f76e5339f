#include "WorkerPool.hpp"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace route {

namespace {

// Both types cross the pipes as raw bytes. A string or vector member would send a pointer that
// means nothing in the other process.
static_assert(std::is_trivially_copyable_v<Sample>);
static_assert(std::is_trivially_copyable_v<Waypoint>);

// A pipe may take fewer bytes than offered, so the loop goes on from where the last write stopped;
// a call interrupted by a signal is retried.
bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// False also means end of file, even partway through a record.
bool ReadAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Native layout and byte order will do, since both ends are forks of one program.
template <class T> void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string EncodeJob(const std::string& text, const Playthrough::Run& run) {
    std::string out;
    Put(out, static_cast<std::uint32_t>(text.size()));
    out += text;
    Put(out, run.frames);
    Put(out, static_cast<std::uint8_t>(run.stopAtHurt));
    Put(out, static_cast<std::uint8_t>(run.stopAtLoss));
    Put(out, run.reach);
    Put(out, static_cast<std::uint32_t>(run.via.size()));
    for (const Waypoint& w : run.via) {
        Put(out, w);
    }
    return out;
}

bool ReadJob(int fd, std::string& text, Playthrough::Run& run) {
    std::uint32_t size = 0;
    if (!ReadAll(fd, &size, sizeof size)) {
        return false;
    }
    text.resize(size);
    std::uint8_t stop = 0;
    std::uint8_t stopAtLoss = 0;
    std::uint32_t count = 0;
    if (!ReadAll(fd, text.data(), size) || !ReadAll(fd, &run.frames, sizeof run.frames) ||
        !ReadAll(fd, &stop, sizeof stop) || !ReadAll(fd, &stopAtLoss, sizeof stopAtLoss) ||
        !ReadAll(fd, &run.reach, sizeof run.reach) || !ReadAll(fd, &count, sizeof count)) {
        return false;
    }
    run.stopAtHurt = stop != 0;
    run.stopAtLoss = stopAtLoss != 0;
    run.keepSamples = false;
    run.via.resize(count);
    return count == 0 || ReadAll(fd, run.via.data(), count * sizeof(Waypoint));
}

struct Wire {
    Sample last;
    std::int64_t hurtFrame;
    Sample hurt;
    std::int64_t wonFrame;
    std::int32_t waypointsPassed;
};

} // namespace

WorkerPool::WorkerPool(const LevelSetup& setup, int jobs) : local(setup) {
    // One job or fewer forks nothing; 3 forks three workers, and the parent only hands out work.
    for (int i = 0; jobs > 1 && i < jobs; ++i) {
        int toWorker[2];
        int fromWorker[2];
        if (::pipe(toWorker) != 0 || ::pipe(fromWorker) != 0) {
            throw std::runtime_error("cannot make a worker's pipes");
        }
        pid_t pid = ::fork();
        if (pid < 0) {
            throw std::runtime_error("cannot start a worker process");
        }
        if (pid == 0) {
            ::close(toWorker[1]);
            ::close(fromWorker[0]);
            // Fork copied the parent's ends of the earlier workers' pipes. Held open here, they
            // would keep those workers from seeing end of file until this one exits.
            for (const Worker& w : workers) {
                ::close(w.jobFd);
                ::close(w.resultFd);
            }
            Serve(setup, toWorker[0], fromWorker[1]);
            ::_exit(0);
        }
        ::close(toWorker[0]);
        ::close(fromWorker[1]);
        workers.push_back({pid, toWorker[1], fromWorker[0]});
    }
}

WorkerPool::~WorkerPool() {
    // Every pipe is closed before the first wait, so the workers wind down together.
    for (const Worker& w : workers) {
        ::close(w.jobFd); // the worker sees the end of its jobs and leaves
        ::close(w.resultFd);
    }
    for (const Worker& w : workers) {
        int status = 0;
        ::waitpid(w.pid, &status, 0);
    }
}

void WorkerPool::Serve(const LevelSetup& setup, int jobFd, int resultFd) {
    Playthrough level(setup);
    std::string text;
    Playthrough::Run run;
    while (ReadJob(jobFd, text, run)) {
        Wire wire{};
        try {
            Outcome o = level.Play(text, run);
            wire = {o.last, o.hurtFrame, o.hurt, o.wonFrame, o.waypointsPassed};
        } catch (const std::exception&) {
            wire.hurtFrame = 0; // a run that cannot be played is no route
            wire.wonFrame = -1;
        }
        if (!WriteAll(resultFd, &wire, sizeof wire)) {
            return;
        }
    }
}

std::vector<Outcome> WorkerPool::PlayAll(const std::vector<std::string>& inputTexts,
                                         const Playthrough::Run& run) {
    std::vector<Outcome> outcomes(inputTexts.size());
    Playthrough::Run quiet = run;
    quiet.keepSamples = false;
    if (workers.empty()) {
        for (std::size_t i = 0; i < inputTexts.size(); ++i) {
            outcomes[i] = local.Play(inputTexts[i], quiet);
        }
        return outcomes;
    }
    std::size_t next = 0;
    std::vector<std::ptrdiff_t> busy(workers.size(), -1); // the job each worker plays
    std::size_t done = 0;
    auto give = [&](std::size_t w) {
        if (next < inputTexts.size()) {
            std::string job = EncodeJob(inputTexts[next], quiet);
            if (!WriteAll(workers[w].jobFd, job.data(), job.size())) {
                throw std::runtime_error("a worker process stopped");
            }
            busy[w] = static_cast<std::ptrdiff_t>(next++);
        }
    };
    for (std::size_t w = 0; w < workers.size(); ++w) {
        give(w);
    }
    std::vector<pollfd> fds(workers.size());
    while (done < inputTexts.size()) {
        for (std::size_t w = 0; w < workers.size(); ++w) {
            fds[w] = {workers[w].resultFd, static_cast<short>(busy[w] >= 0 ? POLLIN : 0), 0};
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("waiting for the workers failed");
        }
        for (std::size_t w = 0; w < workers.size(); ++w) {
            if (busy[w] < 0 || !(fds[w].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            Wire wire{};
            if (!ReadAll(workers[w].resultFd, &wire, sizeof wire)) {
                throw std::runtime_error("a worker process stopped");
            }
            Outcome& o = outcomes[static_cast<std::size_t>(busy[w])];
            o.last = wire.last;
            o.hurtFrame = wire.hurtFrame;
            o.hurt = wire.hurt;
            o.wonFrame = wire.wonFrame;
            o.waypointsPassed = wire.waypointsPassed;
            busy[w] = -1;
            ++done;
            give(w);
        }
    }
    return outcomes;
}

} // namespace route
