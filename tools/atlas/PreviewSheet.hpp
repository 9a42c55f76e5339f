#pragma once

#include "Image.hpp"
#include "ResolvedArt.hpp"

#include <string>

namespace atlas {

// An enlarged contact sheet for looking at the art: every sprite frame scaled up on a checkerboard,
// one section per sprite group, and a sample line of text in every font.
class PreviewSheet {
public:
    static Image Build(const ResolvedArt& art, int scale, const std::string& onlyPrefix);

private:
    static void DrawText(Image& target, const ResolvedArt::Font& font, const std::string& text, int x, int y,
                         int scale, Rgba tint);
};

} // namespace atlas
