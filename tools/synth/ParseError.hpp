#pragma once

#include <stdexcept>
#include <string>

namespace synth {

// A fault in a sound source, with where it is: "file:line: message" (line 0: the file as a whole).
class ParseError : public std::runtime_error {
public:
    ParseError(const std::string& fileName, int lineNumber, const std::string& message);

    const std::string& File() const { return file; }
    int Line() const { return line; }

private:
    std::string file;
    int line;
};

} // namespace synth
