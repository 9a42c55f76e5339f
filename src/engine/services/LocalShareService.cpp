/*
 * Copies a screenshot into the shared folder and tells the outcome through Notify, which logs it,
 * keeps the text and raises the notice count. Each share reaches Notify exactly once, whether the
 * source is missing, the copy fails or it succeeds.
 */
#include "engine/services/LocalShareService.hpp"

#include <system_error>

namespace engine {

namespace {
constexpr const char* SharedFolderName = "shared";
}

void LocalShareService::ShareScreenshot(const std::filesystem::path& screenshot, std::string_view message) {
    // Cleared before any check, so a failed share does not leave the path of an earlier one
    // behind.
    lastSavedPath.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(screenshot, error)) {
        Notify("Sharing failed: there is no screenshot at \"" + screenshot.string() + "\"", true);
        return;
    }
    // Only the file name is taken from the caller, so the copy always lands inside the shared folder.
    const std::filesystem::path folder = dataFolder / SharedFolderName;
    const std::filesystem::path target = folder / screenshot.filename();
    std::filesystem::create_directories(folder, error);
    // Both calls report failure through error instead of throwing. Skipping the copy when the
    // folder could not be made keeps that first error for the message.
    if (!error) {
        std::filesystem::copy_file(screenshot, target, std::filesystem::copy_options::overwrite_existing,
                                   error);
    }
    if (error) {
        Notify("Sharing failed: could not save the screenshot to \"" + target.string() +
                   "\": " + error.message(),
               true);
        return;
    }
    lastSavedPath = target;
    std::string text = "Screenshot saved to \"" + target.string() + "\"";
    if (!message.empty()) {
        text += " with the message: " + std::string(message);
    }
    Notify(std::move(text), false);
}

void LocalShareService::Notify(std::string text, bool failed) {
    if (failed) {
        log.Warning("sharing: " + text);
    } else {
        log.Info("sharing: " + text);
    }
    lastNotice = std::move(text);
    ++noticeCount;
}

} // namespace engine
