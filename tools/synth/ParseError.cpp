/*
 * Joins file, line and message into the exception text and keeps the place for callers to query.
 */
#include "ParseError.hpp"

namespace synth {

ParseError::ParseError(const std::string& fileName, int lineNumber, const std::string& message)
    : std::runtime_error(fileName + (lineNumber > 0 ? ":" + std::to_string(lineNumber) : std::string()) +
                         ": " + message),
      file(fileName), line(lineNumber) {}

} // namespace synth
