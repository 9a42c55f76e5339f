#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A bad input file. The message reads "FILE:LINE: what is wrong" (no line number when the whole
// file is at fault, e.g. it cannot be read).
class InputScriptError : public std::runtime_error {
public:
    InputScriptError(std::string fileName, int line, const std::string& problem)
        : std::runtime_error(fileName + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                             problem),
          file(std::move(fileName)), lineNumber(line) {}

    const std::string& FileName() const { return file; }
    // 1-based; 0 when no single line is at fault.
    int Line() const { return lineNumber; }

private:
    std::string file;
    int lineNumber;
};

} // namespace engine
