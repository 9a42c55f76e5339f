#pragma once

#include "engine/core/Log.hpp"
#include "engine/services/ShareService.hpp"

#include <string>
#include <utility>

namespace engine {

// Sharing on a computer: the screenshot is copied into the "shared" folder of the data folder
// (the next share of the same name replaces it) and a notice says where it is, for the UI to
// show and in the log.
class LocalShareService : public ShareService {
public:
    LocalShareService(std::filesystem::path folder, Log& logTo) : dataFolder(std::move(folder)), log(logTo) {}

    void ShareScreenshot(const std::filesystem::path& screenshot, std::string_view message) override;

    // The text of the last share's notice, empty before the first; the count tells the UI a new one came.
    const std::string& LastNotice() const { return lastNotice; }
    int NoticeCount() const { return noticeCount; }
    // Where the last share was saved; empty if it failed.
    const std::filesystem::path& LastSavedPath() const { return lastSavedPath; }

private:
    void Notify(std::string text, bool failed);

    std::filesystem::path dataFolder;
    Log& log;
    std::string lastNotice;
    std::filesystem::path lastSavedPath;
    int noticeCount = 0;
};

} // namespace engine
