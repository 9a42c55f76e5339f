#pragma once

#include "engine/core/Log.hpp"
#include "engine/services/UrlOpener.hpp"

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace engine {

// Opens addresses with the desktop's opener program (xdg-open), started directly with the address
// as its only argument, never through a shell. Finished openers are reaped in Update.
class LocalUrlOpener : public UrlOpener {
public:
    explicit LocalUrlOpener(Log& logTo, std::string opener = "xdg-open")
        : log(logTo), program(std::move(opener)) {}
    ~LocalUrlOpener() override;
    LocalUrlOpener(const LocalUrlOpener&) = delete;
    LocalUrlOpener& operator=(const LocalUrlOpener&) = delete;

    bool Open(std::string_view url) override;
    void Update(double unscaledSeconds) override;

    std::size_t RunningCount() const { return children.size(); }

    // What the player should be told when no browser opened an address (the opener is missing or
    // gave up), empty before the first such failure; the count tells the UI a new one came.
    const std::string& LastNotice() const { return lastNotice; }
    int NoticeCount() const { return noticeCount; }

private:
    void Reap();
    void Failed(const std::string& address);

    Log& log;
    std::string program;
    std::vector<std::pair<pid_t, std::string>> children; // with the address each was asked to open
    std::string lastNotice;
    int noticeCount = 0;
};

} // namespace engine
