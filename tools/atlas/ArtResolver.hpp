#pragma once

#include "ArtDocument.hpp"
#include "ResolvedArt.hpp"

#include <map>
#include <set>
#include <string>

namespace atlas {

// Turns a parsed document into pictures: resolves palette inheritance, copied and recoloured sprites,
// outlines and font styles. Unknown names and characters throw an ArtError naming file and line.
class ArtResolver {
public:
    explicit ArtResolver(const ArtDocument& document);

    ResolvedArt Resolve();

private:
    using Colours = std::map<char, Rgba>;

    const Colours& PaletteColours(const std::string& name, const ArtDocument::Where& where);
    const ArtDocument::Sprite& RootSprite(const ArtDocument::Sprite& sprite, const std::string& paletteName,
                                          std::string& resolvedPalette);
    Image Paint(const std::vector<ArtDocument::Row>& rows, const std::string& paletteName,
                const ArtDocument::Where& paletteWhere);
    void ExpandRecolors();
    void ResolveSprites(ResolvedArt& art);
    void ResolveFonts(ResolvedArt& art);

    const ArtDocument& input;
    std::vector<ArtDocument::Sprite> sprites;
    std::map<std::string, Colours> palettes;
    std::set<std::string> resolving;
};

} // namespace atlas
