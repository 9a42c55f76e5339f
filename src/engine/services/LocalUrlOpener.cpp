#include "engine/services/LocalUrlOpener.hpp"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace engine {

LocalUrlOpener::~LocalUrlOpener() {
    Reap();
}

bool LocalUrlOpener::Open(std::string_view url) {
    if (!IsAllowedUrl(url)) {
        log.Warning("browser: refused to open \"" + std::string(url.substr(0, 200)) +
                    "\": only http and https addresses are opened");
        return false;
    }
    std::string address(url);
    // posix_spawnp is fork and exec in one step, which stays safe while other threads run.
    char* const arguments[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ);
    if (error != 0) {
        log.Warning("browser: could not start " + program + " for " + address + ": " + std::strerror(error));
        Failed(address);
        return false;
    }
    children.emplace_back(child, address);
    log.Info("browser: opening " + address);
    return true;
}

void LocalUrlOpener::Update(double) {
    Reap();
}

void LocalUrlOpener::Failed(const std::string& address) {
    lastNotice = "No web browser could be opened. The page is " + address;
    ++noticeCount;
}

void LocalUrlOpener::Reap() {
    std::erase_if(children, [this](const std::pair<pid_t, std::string>& child) {
        int status = 0;
        const pid_t reaped = waitpid(child.first, &status, WNOHANG);
        if (reaped == 0) {
            return false;
        }
        if (reaped == child.first && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            log.Warning("browser: " + program + " ended with status " + std::to_string(WEXITSTATUS(status)));
            Failed(child.second);
        }
        return true;
    });
}

} // namespace engine
