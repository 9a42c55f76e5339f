#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// The phone's native sharing of a screenshot with a message. Nothing is reported back to the
// caller: a share sheet on a phone gives no result either.
class ShareService {
public:
    virtual ~ShareService() = default;

    virtual void ShareScreenshot(const std::filesystem::path& screenshot, std::string_view message) = 0;
};

} // namespace engine
