#pragma once

#include "Playthrough.hpp"

#include <string>
#include <sys/types.h>
#include <vector>

namespace route {

// Plays many candidate inputs at once. The game keeps single instances per process, so each worker is a
// process of its own, forked before this process builds any engine; with one job no process is forked.
class WorkerPool {
public:
    WorkerPool(const LevelSetup& setup, int jobs);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    // One outcome per input text, in their order; samples are not kept.
    std::vector<Outcome> PlayAll(const std::vector<std::string>& inputTexts, const Playthrough::Run& run);
    int Jobs() const { return workers.empty() ? 1 : static_cast<int>(workers.size()); }

private:
    struct Worker {
        pid_t pid = -1;
        int jobFd = -1;    // parent writes jobs
        int resultFd = -1; // parent reads outcomes
    };
    static void Serve(const LevelSetup& setup, int jobFd, int resultFd);

    Playthrough local;
    std::vector<Worker> workers;
};

} // namespace route
