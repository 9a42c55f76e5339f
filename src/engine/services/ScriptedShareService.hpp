/*
 * Appends one record per share, carrying the result the script gives at that moment, and reports
 * nothing back to the caller.
 */
#pragma once

#include "engine/services/ServiceScript.hpp"
#include "engine/services/ShareService.hpp"

#include <string>
#include <vector>

namespace engine {

// Headless sharing: records each share for tests; nothing leaves the process.
class ScriptedShareService : public ShareService {
public:
    struct Share {
        std::filesystem::path screenshot;
        std::string message;
        // A copy of the script's answer, so later script changes leave earlier records as they
        // were.
        bool succeeded = false;
    };

    explicit ScriptedShareService(const ServiceScript& outcomes) : script(outcomes) {}

    void ShareScreenshot(const std::filesystem::path& screenshot, std::string_view message) override {
        shares.push_back({screenshot, std::string(message), script.share == ServiceScript::Result::Ok});
    }

    const std::vector<Share>& Shares() const { return shares; }

private:
    // Held by reference: the script must outlive this service.
    const ServiceScript& script;
    std::vector<Share> shares;
};

} // namespace engine
