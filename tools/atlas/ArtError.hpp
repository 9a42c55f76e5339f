#pragma once

#include <stdexcept>
#include <string>

namespace atlas {

// A fault in an art source; the message reads "file:line: what is wrong".
class ArtError : public std::runtime_error {
public:
    ArtError(const std::string& file, int line, const std::string& message);

    const std::string& File() const { return file; }
    int Line() const { return line; }

private:
    std::string file;
    int line;
};

} // namespace atlas
