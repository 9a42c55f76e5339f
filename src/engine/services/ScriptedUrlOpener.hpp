/*
 * Sorts each address into one of two lists, opened or refused, and returns which it was without
 * starting anything.
 */
#pragma once

#include "engine/services/UrlOpener.hpp"

#include <string>
#include <vector>

namespace engine {

// Headless: records the addresses it would have opened.
class ScriptedUrlOpener : public UrlOpener {
public:
    bool Open(std::string_view url) override {
        // The same check that LocalUrlOpener makes, so both refuse the same addresses.
        if (!IsAllowedUrl(url)) {
            refused.emplace_back(url);
            return false;
        }
        opened.emplace_back(url);
        return true;
    }

    const std::vector<std::string>& Opened() const { return opened; }
    const std::vector<std::string>& Refused() const { return refused; }

private:
    std::vector<std::string> opened;
    std::vector<std::string> refused;
};

} // namespace engine
