#pragma once

#include "ArtDocument.hpp"

#include <string>
#include <string_view>

namespace atlas {

// Reads art source text into an ArtDocument. Several files are parsed into the same document, so
// names must be unique across all of them; every fault throws an ArtError naming the file and line.
class ArtParser {
public:
    explicit ArtParser(ArtDocument& document);

    void Parse(std::string_view text, const std::string& fileName);
    void ParseFile(const std::string& path);

private:
    enum class Block { Top, Palette, Sprite, Frame, Font, Glyph };

    void TopLine(const std::vector<std::string>& words);
    void PaletteLine(const std::vector<std::string>& words);
    void SpriteLine(const std::vector<std::string>& words);
    void FrameLine(const std::string& line);
    void FontLine(const std::vector<std::string>& words);
    void GlyphLine(const std::string& line);
    void CloseFrame();
    void CloseGlyph();
    void CloseSprite();
    void CloseFont();

    ArtDocument::Pivot ReadPivot(const std::vector<std::string>& words) const;
    Rgba ReadColour(const std::string& text) const;
    int ReadInt(const std::string& text, int minimum) const;
    void CheckRow(const ArtDocument::Row& row, const std::vector<ArtDocument::Row>& rows) const;
    [[noreturn]] void Fail(const std::string& message) const;
    ArtDocument::Where Here() const { return {file, line}; }

    ArtDocument& document;
    std::string file;
    int line = 0;
    Block block = Block::Top;
    ArtDocument::Pivot filePivot;
    ArtDocument::Palette palette;
    ArtDocument::Sprite sprite;
    ArtDocument::Frame frame;
    ArtDocument::Font font;
    ArtDocument::Glyph glyph;
};

} // namespace atlas
