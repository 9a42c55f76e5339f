#include "engine/core/DataLimits.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace engine {

namespace {
constexpr std::size_t ReadChunkBytes = 64u << 10; // bytes read at a time from a file of unknown size
}

bool WithinMagnitude(double value, double limit) {
    return std::isfinite(value) && std::abs(value) <= limit;
}

// With a range of 0 to 10, 3.0 gives 3, while 3.5, 11 and NaN give nothing.
std::optional<int> WholeNumber(double value, int lo, int hi) {
    // The range test comes first, so the cast below only ever sees a value that fits.
    if (!std::isfinite(value) || value < lo || value > hi || std::floor(value) != value) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

int JsonNesting(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and expose the brackets behind it.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // For [{"a": "["}] the depth reaches 2, as the bracket in quotes is passed over.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket is ignored; a depth below zero would make later openings
            // count too low.
            --depth;
        }
    }
    return deepest;
}

void CheckJsonNesting(std::string_view text, const std::string& file) {
    if (JsonNesting(text) > MaxJsonNesting) {
        throw std::runtime_error(file + ": lists and objects nest deeper than " +
                                 std::to_string(MaxJsonNesting) + " levels");
    }
}

namespace {
std::string TooLarge(const std::filesystem::path& file, std::size_t maxBytes) {
    return file.string() + ": larger than " + std::to_string(maxBytes) + " bytes, the limit for this kind of file";
}
} // namespace

std::string CheckFileWithin(const std::filesystem::path& file, std::size_t maxBytes) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        return file.string() + ": is a directory, not a file";
    }
    if (std::filesystem::is_regular_file(file, ec)) {
        const auto size = std::filesystem::file_size(file, ec);
        if (!ec && size > maxBytes) {
            return TooLarge(file, maxBytes);
        }
    }
    return {};
}

std::optional<std::string> ReadFileWithin(const std::filesystem::path& file, std::size_t maxBytes,
                                          std::string& error) {
    if (error = CheckFileWithin(file, maxBytes); !error.empty()) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open the file";
        return std::nullopt;
    }
    // Devices and pipes report no size, so the read itself stops one byte past the limit.
    std::string text;
    std::size_t total = 0;
    while (in && total <= maxBytes) {
        const std::size_t want = std::min(ReadChunkBytes, maxBytes + 1 - total);
        text.resize(total + want);
        in.read(text.data() + total, static_cast<std::streamsize>(want));
        total += static_cast<std::size_t>(in.gcount());
        text.resize(total);
    }
    if (total > maxBytes) {
        error = TooLarge(file, maxBytes);
        return std::nullopt;
    }
    if (in.bad()) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    return text;
}

} // namespace engine
