/*
 * Joins file, line and fault into what(), keeping both places readable apart.
 */
#include "ArtError.hpp"

namespace atlas {

ArtError::ArtError(const std::string& sourceFile, int sourceLine, const std::string& message)
    : std::runtime_error(sourceFile + ":" + std::to_string(sourceLine) + ": " + message), file(sourceFile),
      line(sourceLine) {}

} // namespace atlas
