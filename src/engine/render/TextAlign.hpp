#pragma once

namespace engine {

// Where a line of text sits relative to its anchor point.
enum class TextAlign { Left = 0, Center = 1, Right = 2 };

} // namespace engine
