/*
 * Turns art source text into ArtDocument records, one trimmed line at a time. The current block
 * decides which method reads a line: top-level lines open a palette, sprite or font, and sprites
 * and fonts in turn open frames and glyphs. Each open block is built in a member of the parser and
 * moved into its owner at its 'end', so the document receives only finished blocks. The first
 * fault throws an ArtError naming the file and line, and blocks closed before it stay in the
 * document.
 */
#include "ArtParser.hpp"

#include "ArtError.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace atlas {

namespace {

// Runs of blanks count as one gap, so no word is empty. Parse passes only lines with something on
// them, which is why the line methods can read words[0] unchecked.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// Every character the word split below treats as a gap, form feeds and vertical tabs included.
constexpr const char* Blanks = " \t\r\f\v";

// Also drops the '\r' of a CRLF line, which the binary read in ParseFile leaves in place.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(Blanks);
    return std::string(text.substr(first, last - first + 1));
}

// With needsGroup the name must have a slash inside: "hero/run" passes and "hero" fails. "/hero",
// "hero/" and "hero//run" fail either way.
bool ValidName(const std::string& name, bool needsGroup) {
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("//") != std::string::npos) {
        return false;
    }
    if (needsGroup && name.find('/') == std::string::npos) {
        return false;
    }
    // Spelled-out ranges do not depend on the locale and take negative char values, which
    // std::isalnum does not.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '/' ||
               (c >= 'A' && c <= 'Z');
    });
}

std::string Describe(const ArtDocument::Where& where) {
    return where.file + ":" + std::to_string(where.line);
}

} // namespace

ArtParser::ArtParser(ArtDocument& target) : document(target) {}

void ArtParser::ParseFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw ArtError(path, 0, "cannot open file");
    }
    std::ostringstream text;
    // An empty file sets the fail bit on text, but str() still gives an empty string, which Parse
    // accepts.
    text << stream.rdbuf();
    Parse(text.str(), path);
}

// Starts each text afresh, even after an earlier one threw halfway, so a 'pivot' line holds only
// for its own file. The document is not cleared: results add up over several calls, and duplicate
// names are found across files.
void ArtParser::Parse(std::string_view text, const std::string& fileName) {
    file = fileName;
    line = 0;
    block = Block::Top;
    filePivot = {};
    std::size_t start = 0;
    // The last line needs no newline: find then gives npos, min cuts it to the size, and start
    // moves past the end. For "a\n" the loop makes a second pass over an empty line, which is
    // skipped.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ++line;
        const std::string content = Trim(text.substr(start, end - start));
        start = end + 1;
        if (content.empty()) {
            continue;
        }
        // Pixel rows come before the '#' test because '#' may be a pixel. They also stay unsplit,
        // so that a row is measured as written.
        if (block == Block::Frame) {
            FrameLine(content);
            continue;
        }
        if (block == Block::Glyph) {
            GlyphLine(content);
            continue;
        }
        // Only a '#' at the start of a line makes a comment, so it cannot serve as a palette
        // character; later in a line it is part of a word.
        if (content.front() == '#') {
            continue;
        }
        const auto words = SplitWords(content);
        switch (block) {
        case Block::Top:
            TopLine(words);
            break;
        case Block::Palette:
            PaletteLine(words);
            break;
        case Block::Sprite:
            SpriteLine(words);
            break;
        case Block::Font:
            FontLine(words);
            break;
        // Both were handled before the split; they are listed so that the switch names each block.
        case Block::Frame:
        case Block::Glyph:
            break;
        }
    }
    // A block still open at the end of the text lacks its 'end'. The fault points at the line that
    // opened it, and an open frame or glyph is reported under its sprite or font.
    switch (block) {
    case Block::Top:
        return;
    case Block::Palette:
        throw ArtError(file, palette.where.line, "palette '" + palette.name + "' has no 'end'");
    case Block::Sprite:
    case Block::Frame:
        throw ArtError(file, sprite.where.line, "sprite '" + sprite.name + "' has no 'end'");
    case Block::Font:
    case Block::Glyph:
        throw ArtError(file, font.where.line, "font '" + font.name + "' has no 'end'");
    }
}

void ArtParser::TopLine(const std::vector<std::string>& words) {
    const std::string& keyword = words[0];
    if (keyword == "palette" || keyword == "sprite" || keyword == "font") {
        if (words.size() != 2 && !(words.size() == 4 && words[2] == "from")) {
            Fail("expected '" + keyword + " NAME' or '" + keyword + " NAME from OTHER'");
        }
        const std::string& name = words[1];
        // Empty when there is no 'from'; the later checks take that to mean the block defines its
        // own content.
        const std::string from = words.size() == 4 ? words[3] : std::string();
        if (!ValidName(name, keyword == "sprite")) {
            Fail("bad " + keyword + " name '" + name + "'" +
                 (keyword == "sprite" ? " (use group/name, letters, digits and _)" : ""));
        }
        if (keyword == "palette") {
            // Blocks of one kind cannot nest, so all earlier palettes are already in the document.
            // Each kind is searched on its own, and a palette and a font may share a name.
            for (const auto& other : document.palettes) {
                if (other.name == name) {
                    Fail("duplicate palette '" + name + "' (first at " + Describe(other.where) + ")");
                }
            }
            palette = {name, from, {}, Here()};
            block = Block::Palette;
        } else if (keyword == "sprite") {
            for (const auto& other : document.sprites) {
                if (other.name == name) {
                    Fail("duplicate sprite '" + name + "' (first at " + Describe(other.where) + ")");
                }
            }
            // CloseSprite moved the last sprite out, which leaves the member's contents
            // unspecified, so it is reset before reuse.
            sprite = {};
            sprite.name = name;
            sprite.source = from;
            // Copied when the sprite opens: a later top-level 'pivot' changes only the sprites
            // after it, and a 'pivot' inside the sprite replaces this one.
            sprite.pivot = filePivot;
            sprite.where = Here();
            block = Block::Sprite;
        } else {
            for (const auto& other : document.fonts) {
                if (other.name == name) {
                    Fail("duplicate font '" + name + "' (first at " + Describe(other.where) + ")");
                }
            }
            font = {};
            font.name = name;
            font.source = from;
            font.where = Here();
            block = Block::Font;
        }
    } else if (keyword == "pivot") {
        filePivot = ReadPivot(words);
    } else if (keyword == "recolor") {
        if (words.size() != 5 || words[3] != "palette") {
            Fail("expected 'recolor FROM_PREFIX TO_PREFIX palette NAME'");
        }
        // A prefix needs no group, so "hero" is accepted, but "hero/" is not, as a name may not
        // end in a slash.
        if (!ValidName(words[1], false) || !ValidName(words[2], false)) {
            Fail("bad sprite prefix in recolor");
        }
        document.recolors.push_back({words[1], words[2], words[4], Here()});
    } else {
        Fail("unknown directive '" + keyword + "'");
    }
}

void ArtParser::PaletteLine(const std::vector<std::string>& words) {
    // Keys are a single character, so 'end' cannot be mistaken for one.
    if (words[0] == "end" && words.size() == 1) {
        document.palettes.push_back(std::move(palette));
        block = Block::Top;
        return;
    }
    // The size is in bytes, so a character that takes several bytes in UTF-8 is refused as a key.
    if (words.size() != 2 || words[0].size() != 1) {
        Fail("expected 'CHARACTER RRGGBB' or 'CHARACTER RRGGBBAA' in palette '" + palette.name + "'");
    }
    const char key = words[0][0];
    // Checked first because the assignment below would silently replace the earlier colour.
    if (palette.colours.contains(key)) {
        Fail(std::string("character '") + key + "' is defined twice in palette '" + palette.name + "'");
    }
    palette.colours[key] = ReadColour(words[1]);
}

// A setting given twice keeps its last value. A known keyword with the wrong number of words falls
// through to the unknown-line fault, except 'pivot', whose words ReadPivot checks itself.
void ArtParser::SpriteLine(const std::vector<std::string>& words) {
    const std::string& keyword = words[0];
    if (keyword == "end" && words.size() == 1) {
        CloseSprite();
    } else if (keyword == "palette" && words.size() == 2) {
        sprite.palette = words[1];
        sprite.paletteWhere = Here();
    } else if (keyword == "pivot") {
        sprite.pivot = ReadPivot(words);
    } else if (keyword == "outline" && words.size() == 2) {
        sprite.outline = ReadColour(words[1]);
    } else if (keyword == "frame" && words.size() == 1) {
        if (!sprite.source.empty()) {
            Fail("sprite '" + sprite.name + "' copies '" + sprite.source + "' and cannot add frames");
        }
        frame = {{}, Here()};
        block = Block::Frame;
    } else {
        Fail("unknown line in sprite '" + sprite.name + "': '" + keyword + "'");
    }
}

// Takes "ab.. *3" as three rows of "ab..". A line reading just 'end' closes the frame, so those
// three characters cannot form a row by themselves.
void ArtParser::FrameLine(const std::string& content) {
    if (content == "end") {
        CloseFrame();
        return;
    }
    std::string pixels = content;
    int repeat = 1;
    const auto space = content.find_first_of(Blanks);
    if (space != std::string::npos) {
        const std::string rest = Trim(content.substr(space));
        // At least one character must follow the '*'. ReadInt then refuses what is not a plain
        // number, so "ab *3 x" fails on "3 x".
        if (rest.size() < 2 || rest[0] != '*') {
            Fail("a pixel row holds no spaces; to repeat a row write 'ROW *N'");
        }
        pixels = content.substr(0, space);
        repeat = ReadInt(rest.substr(1), 1);
    }
    // Repeated rows share this one source line, so a fault found in any of them points at the line
    // as written.
    const ArtDocument::Row row{pixels, Here()};
    // One check serves all the repeats, and it must come before the first is added: an empty frame
    // takes its width from this row.
    CheckRow(row, frame.rows);
    for (int i = 0; i < repeat; ++i) {
        frame.rows.push_back(row);
    }
}

void ArtParser::CloseFrame() {
    if (frame.rows.empty()) {
        Fail("frame of sprite '" + sprite.name + "' has no rows");
    }
    sprite.frames.push_back(std::move(frame));
    block = Block::Sprite;
}

// A sprite with its own art needs frames and a palette; one that copies another may leave out
// both. Missing frames are reported at the 'end' line, a missing palette at the line that opened
// the sprite.
void ArtParser::CloseSprite() {
    if (sprite.source.empty() && sprite.frames.empty()) {
        Fail("sprite '" + sprite.name + "' has no frames");
    }
    if (sprite.source.empty() && sprite.palette.empty()) {
        throw ArtError(file, sprite.where.line, "sprite '" + sprite.name + "' names no palette");
    }
    document.sprites.push_back(std::move(sprite));
    block = Block::Top;
}

void ArtParser::FontLine(const std::vector<std::string>& words) {
    const std::string& keyword = words[0];
    if (keyword == "end" && words.size() == 1) {
        CloseFont();
    } else if (keyword == "palette" && words.size() == 2) {
        font.palette = words[1];
        font.paletteWhere = Here();
    } else if (keyword == "height" && words.size() == 2) {
        font.height = ReadInt(words[1], 1);
    } else if (keyword == "baseline" && words.size() == 2) {
        font.baseline = ReadInt(words[1], 0);
    } else if (keyword == "lineHeight" && words.size() == 2) {
        font.lineHeight = ReadInt(words[1], 1);
    } else if (keyword == "spacing" && words.size() == 2) {
        font.spacing = ReadInt(words[1], 0);
    } else if (keyword == "scale" && words.size() == 2) {
        font.scale = ReadInt(words[1], 1);
    } else if (keyword == "bold" && words.size() == 1) {
        font.bold = true;
    } else if (keyword == "outline" && words.size() == 2) {
        font.outline = ReadColour(words[1]);
    } else if (keyword == "glyph" && (words.size() == 2 || (words.size() == 4 && words[2] == "advance"))) {
        if (!font.source.empty()) {
            Fail("font '" + font.name + "' copies '" + font.source + "' and cannot add glyphs");
        }
        // ReadInt accepts no height below 1, so 0 can only mean that none was given. CloseGlyph
        // needs the height to count rows against.
        if (font.height == 0) {
            Fail("font '" + font.name + "' needs 'height N' before its first glyph");
        }
        char character = words[1][0];
        // A real blank would be lost in the word split, so it is written as a word. The letter 's'
        // alone is still an ordinary glyph.
        if (words[1] == "space") {
            character = ' ';
        } else if (words[1].size() != 1) {
            Fail("glyph takes one character or the word 'space', not '" + words[1] + "'");
        }
        for (const auto& other : font.glyphs) {
            if (other.character == character) {
                Fail(std::string("glyph '") + character + "' is drawn twice in font '" + font.name + "'");
            }
        }
        glyph = {};
        glyph.character = character;
        // Without 'advance' the field stays unset; an explicit 0 is kept as a value.
        if (words.size() == 4) {
            glyph.advance = ReadInt(words[3], 0);
        }
        glyph.where = Here();
        block = Block::Glyph;
    } else {
        Fail("unknown line in font '" + font.name + "': '" + keyword + "'");
    }
}

// The whole line is one row; the '*N' repeat is read only in frames.
void ArtParser::GlyphLine(const std::string& content) {
    if (content == "end") {
        CloseGlyph();
        return;
    }
    const ArtDocument::Row row{content, Here()};
    CheckRow(row, glyph.rows);
    glyph.rows.push_back(row);
}

void ArtParser::CloseGlyph() {
    // Blank lines are skipped before they get here, so an empty row must be drawn with pixels too.
    // In a font of height 7, a glyph with 6 rows is refused.
    if (static_cast<int>(glyph.rows.size()) != font.height) {
        Fail("glyph '" + std::string(1, glyph.character) + "' has " + std::to_string(glyph.rows.size()) +
             " rows, font '" + font.name + "' is " + std::to_string(font.height) + " high");
    }
    font.glyphs.push_back(std::move(glyph));
    block = Block::Font;
}

void ArtParser::CloseFont() {
    // A copying font may close with no palette or glyphs of its own.
    if (font.source.empty()) {
        if (font.palette.empty()) {
            throw ArtError(file, font.where.line, "font '" + font.name + "' names no palette");
        }
        if (font.glyphs.empty()) {
            Fail("font '" + font.name + "' has no glyphs");
        }
    }
    document.fonts.push_back(std::move(font));
    block = Block::Top;
}

// Used at the top level and inside sprites. "pivot top" gives the named kind with x and y at 0,
// and "pivot 8 0" gives Explicit with 8 and 0; explicit values are whole and not negative.
ArtDocument::Pivot ArtParser::ReadPivot(const std::vector<std::string>& words) const {
    using Kind = ArtDocument::Pivot::Kind;
    static constexpr std::pair<std::string_view, Kind> named[] = {
        {"center", Kind::Center},   {"bottom", Kind::Bottom},         {"top", Kind::Top},
        {"topleft", Kind::TopLeft}, {"bottomleft", Kind::BottomLeft},
    };
    if (words.size() == 2) {
        for (const auto& [word, kind] : named) {
            if (words[1] == word) {
                return {kind, 0, 0};
            }
        }
    }
    if (words.size() == 3) {
        return {Kind::Explicit, static_cast<double>(ReadInt(words[1], 0)),
                static_cast<double>(ReadInt(words[2], 0))};
    }
    // Reached for an unknown name as well as for a wrong word count. Fail throws, so no value is
    // returned from here.
    Fail("expected 'pivot center|bottom|top|topleft|bottomleft' or 'pivot X Y'");
}

Rgba ArtParser::ReadColour(const std::string& text) const {
    if (text.size() != 6 && text.size() != 8) {
        Fail("colour '" + text + "' is not RRGGBB or RRGGBBAA");
    }
    // Alpha starts at 255 and stays so for six digits: "FF8000" gives 255, 128, 0, 255, while
    // "FF800080" ends in 128.
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        const char* begin = text.data() + i * 2;
        const auto [end, error] = std::from_chars(begin, begin + 2, parts[i], 16);
        // from_chars stops at the first character that is no hex digit, so "1G" reads as 1 without
        // an error; only the end test catches it.
        if (error != std::errc() || end != begin + 2) {
            Fail("colour '" + text + "' is not hexadecimal");
        }
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

int ArtParser::ReadInt(const std::string& text, int minimum) const {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12px" stops early, an empty text or "+5" is invalid, and
    // a value too large for int sets the error.
    if (error != std::errc() || end != text.data() + text.size() || value < minimum) {
        Fail("expected a whole number of at least " + std::to_string(minimum) + ", not '" + text + "'");
    }
    return value;
}

// The first row sets the width for the rest of its frame or glyph. With no rows yet, any width
// passes.
void ArtParser::CheckRow(const ArtDocument::Row& row, const std::vector<ArtDocument::Row>& rows) const {
    if (!rows.empty() && rows.front().pixels.size() != row.pixels.size()) {
        Fail("row is " + std::to_string(row.pixels.size()) + " pixels wide, the first row (line " +
             std::to_string(rows.front().where.line) + ") is " + std::to_string(rows.front().pixels.size()));
    }
}

// Reports the line being read; faults that belong to a block's opening line throw ArtError
// directly instead.
void ArtParser::Fail(const std::string& message) const {
    throw ArtError(file, line, message);
}

} // namespace atlas
