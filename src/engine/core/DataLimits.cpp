/*
 * Screens numbers and JSON text from data files. The number tests stand alone, while
 * CheckJsonNesting turns the depth that JsonNesting counts in one pass into an exception.
 */
#include "engine/core/DataLimits.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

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

} // namespace engine
