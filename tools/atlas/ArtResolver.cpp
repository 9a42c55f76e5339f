/*
 * Paints every sprite frame and glyph from rows of characters looked up in a palette. Resolve
 * first expands recolours into extra sprites, because the sprite pass can only draw what is
 * already in the list. A copy is drawn from the sprite or font that its source name leads to, with
 * its own palette and style applied. Palettes are built on first use and cached, and one set of
 * names in progress detects loops among palettes and among sprites.
 */
#include "ArtResolver.hpp"

#include "ArtError.hpp"

#include <algorithm>

namespace atlas {

namespace {

// Null when the name is absent. The pointer leads into the vector, so it must not be kept across
// an insertion.
const ArtDocument::Sprite* FindSprite(const std::vector<ArtDocument::Sprite>& sprites,
                                      const std::string& name) {
    const auto found =
        std::find_if(sprites.begin(), sprites.end(), [&](const auto& sprite) { return sprite.name == name; });
    return found == sprites.end() ? nullptr : &*found;
}

// Gives the pivot in pixels from the top-left corner of the finished image, outline included: a 16
// by 16 drawing becomes 18 by 18 when outlined, so Bottom gives (9, 18).
void PlacePivot(const ArtDocument::Pivot& pivot, bool outlined, const Image& image, double& x, double& y) {
    using Kind = ArtDocument::Pivot::Kind;
    const double w = image.Width();
    const double h = image.Height();
    switch (pivot.kind) {
    case Kind::Center:
        x = w / 2;
        y = h / 2;
        break;
    case Kind::Bottom:
        x = w / 2;
        y = h;
        break;
    case Kind::Top:
        x = w / 2;
        y = 0;
        break;
    case Kind::TopLeft:
        x = 0;
        y = 0;
        break;
    case Kind::BottomLeft:
        x = 0;
        y = h;
        break;
    case Kind::Explicit:
        // Outlined moves the drawing one pixel right and down, so an explicit (8, 15) has to
        // become (9, 16) to stay on the same pixel.
        x = pivot.x + (outlined ? 1 : 0);
        y = pivot.y + (outlined ? 1 : 0);
        break;
    }
}

} // namespace

// The document is kept by reference and must outlive the resolver; the sprites are copied because
// ExpandRecolors adds to them.
ArtResolver::ArtResolver(const ArtDocument& document) : input(document), sprites(document.sprites) {}

// Call once per resolver if the document has recolours: a second run would find the names made by
// the first and throw.
ResolvedArt ArtResolver::Resolve() {
    ExpandRecolors();
    ResolvedArt art;
    ResolveSprites(art);
    ResolveFonts(art);
    return art;
}

// `where` is the place that used the name, so an unknown palette is reported there. The returned
// reference survives later additions to the cache, as std::map does not move its elements.
const ArtResolver::Colours& ArtResolver::PaletteColours(const std::string& name,
                                                        const ArtDocument::Where& where) {
    if (const auto done = palettes.find(name); done != palettes.end()) {
        return done->second;
    }
    const auto found = std::find_if(input.palettes.begin(), input.palettes.end(),
                                    [&](const auto& palette) { return palette.name == name; });
    if (found == input.palettes.end()) {
        throw ArtError(where.file, where.line, "unknown palette '" + name + "'");
    }
    // The name stays in the set while its ancestors are built, so meeting it again means the chain
    // loops. The prefix keeps palettes apart from sprites of the same name.
    if (!resolving.insert("palette:" + name).second) {
        throw ArtError(found->where.file, found->where.line, "palette '" + name + "' inherits from itself");
    }
    Colours colours;
    // Parent colours go in first so that the palette's own entries overwrite them: 'a' is blue if
    // the parent says red and the child says blue.
    if (!found->parent.empty()) {
        colours = PaletteColours(found->parent, found->where);
    }
    for (const auto& [key, colour] : found->colours) {
        colours[key] = colour;
    }
    resolving.erase("palette:" + name);
    return palettes[name] = std::move(colours);
}

// Each recolour appends its sprites before the next one starts, so a later recolour can build on
// an earlier one.
void ArtResolver::ExpandRecolors() {
    for (const auto& recolor : input.recolors) {
        std::vector<ArtDocument::Sprite> made;
        for (const auto& sprite : sprites) {
            // The added slash stops a merely similar name from matching: 'slime' takes 'slime' and
            // 'slime/walk' but not 'slimer'.
            const bool matches =
                sprite.name == recolor.fromPrefix || sprite.name.starts_with(recolor.fromPrefix + "/");
            if (!matches) {
                continue;
            }
            // The copy gets no frames, just a source for RootSprite to follow. From 'slime' to
            // 'ice', 'slime/walk' becomes 'ice/walk'.
            ArtDocument::Sprite copy;
            copy.name = recolor.toPrefix + sprite.name.substr(recolor.fromPrefix.size());
            copy.source = sprite.name;
            copy.palette = recolor.palette;
            copy.paletteWhere = recolor.where;
            copy.pivot = sprite.pivot;
            copy.outline = sprite.outline;
            copy.where = recolor.where;
            if (const auto* existing = FindSprite(sprites, copy.name)) {
                throw ArtError(recolor.where.file, recolor.where.line,
                               "recolor makes sprite '" + copy.name + "', which already exists (" +
                                   existing->where.file + ":" + std::to_string(existing->where.line) + ")");
            }
            // Collected apart, since growing `sprites` here would invalidate the loop over it.
            made.push_back(std::move(copy));
        }
        if (made.empty()) {
            throw ArtError(recolor.where.file, recolor.where.line,
                           "recolor finds no sprite named '" + recolor.fromPrefix + "' or under it");
        }
        sprites.insert(sprites.end(), made.begin(), made.end());
    }
}

// Follows sources to the sprite that has none, whose frames are drawn. resolvedPalette keeps the
// first non-empty palette name met on the way, so a copy's palette beats its source's.
const ArtDocument::Sprite& ArtResolver::RootSprite(const ArtDocument::Sprite& sprite,
                                                   const std::string& paletteName,
                                                   std::string& resolvedPalette) {
    if (resolvedPalette.empty()) {
        resolvedPalette = paletteName;
    }
    if (sprite.source.empty()) {
        return sprite;
    }
    const auto* source = FindSprite(sprites, sprite.source);
    if (source == nullptr) {
        throw ArtError(sprite.where.file, sprite.where.line, "unknown source sprite '" + sprite.source + "'");
    }
    if (!resolving.insert("sprite:" + sprite.name).second) {
        throw ArtError(sprite.where.file, sprite.where.line, "sprite '" + sprite.name + "' copies itself");
    }
    const auto& root = RootSprite(*source, source->palette, resolvedPalette);
    resolving.erase("sprite:" + sprite.name);
    return root;
}

// Needs at least one row; the first one sets the width. An unknown character is reported at its
// own row, with columns counted from 1.
Image ArtResolver::Paint(const std::vector<ArtDocument::Row>& rows, const std::string& paletteName,
                         const ArtDocument::Where& paletteWhere) {
    const Colours& colours = PaletteColours(paletteName, paletteWhere);
    Image image(static_cast<int>(rows.front().pixels.size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const auto& row = rows[y];
        for (std::size_t x = 0; x < row.pixels.size(); ++x) {
            const auto colour = colours.find(row.pixels[x]);
            if (colour == colours.end()) {
                throw ArtError(row.where.file, row.where.line,
                               std::string("character '") + row.pixels[x] + "' (column " +
                                   std::to_string(x + 1) + ") is not in palette '" + paletteName + "'");
            }
            image.Set(static_cast<int>(x), static_cast<int>(y), colour->second);
        }
    }
    return image;
}

void ArtResolver::ResolveSprites(ResolvedArt& art) {
    for (const auto& sprite : sprites) {
        std::string paletteName = sprite.palette;
        const auto& root = RootSprite(sprite, sprite.palette, paletteName);
        const ArtDocument::Where paletteWhere =
            sprite.palette.empty() ? root.paletteWhere : sprite.paletteWhere;
        const auto outline = sprite.outline ? sprite.outline : root.outline;
        for (std::size_t index = 0; index < root.frames.size(); ++index) {
            ResolvedArt::SpriteFrame frame;
            frame.name = sprite.name + "/" + std::to_string(index);
            frame.image = Paint(root.frames[index].rows, paletteName, paletteWhere);
            if (outline) {
                frame.image = frame.image.Outlined(*outline);
            }
            PlacePivot(sprite.pivot, outline.has_value(), frame.image, frame.pivotX, frame.pivotY);
            art.sprites.push_back(std::move(frame));
        }
    }
    // Text order brings names with the same leading 'group/' together, which PreviewSheet needs to
    // give each group a single heading.
    std::sort(art.sprites.begin(), art.sprites.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
}

void ArtResolver::ResolveFonts(ResolvedArt& art) {
    for (const auto& font : input.fonts) {
        const ArtDocument::Font* root = &font;
        if (!font.source.empty()) {
            const auto found = std::find_if(input.fonts.begin(), input.fonts.end(),
                                            [&](const auto& other) { return other.name == font.source; });
            // A font copy reaches one level only, which also rules out loops, so no tracking is
            // needed here.
            if (found == input.fonts.end() || !found->source.empty()) {
                throw ArtError(font.where.file, font.where.line,
                               "unknown source font '" + font.source + "' (it must draw its own glyphs)");
            }
            root = &*found;
        }
        const std::string& paletteName = font.palette.empty() ? root->palette : font.palette;
        const auto& paletteWhere = font.palette.empty() ? root->paletteWhere : font.paletteWhere;
        const int border = font.outline ? 1 : 0;
        const int bold = font.bold ? 1 : 0;

        ResolvedArt::Font result;
        result.name = font.name;
        // The outline stays one pixel at any scale: line height 8 and baseline 6 at scale 2 with
        // an outline give 18 and 13.
        result.lineHeight = root->lineHeight * font.scale + 2 * border;
        result.baseline = root->baseline * font.scale + border;
        for (const auto& glyph : root->glyphs) {
            Image image = Paint(glyph.rows, paletteName, paletteWhere);
            const int columns = image.Width();
            // Bold comes before scaling so the added stroke is enlarged too; the outline comes
            // after so that it is not.
            if (font.bold) {
                image = image.Emboldened();
            }
            image = image.Scaled(font.scale);
            if (font.outline) {
                image = image.Outlined(*font.outline);
            }
            int top = 0;
            int bottom = image.Height();
            auto rowEmpty = [&](int y) {
                for (int x = 0; x < image.Width(); ++x) {
                    if (image.Opaque(x, y)) {
                        return false;
                    }
                }
                return true;
            };
            // Blank rows are cut at the top and bottom, but columns stay, so horizontal placement
            // is unaffected. `bottom` is exclusive.
            while (top < bottom && rowEmpty(top)) {
                ++top;
            }
            while (bottom > top && rowEmpty(bottom - 1)) {
                --bottom;
            }
            ResolvedArt::Glyph out;
            out.character = glyph.character;
            // Records the rows cut from the top so that drawing can add them back. A blank glyph
            // keeps an empty image but still gets an advance.
            out.offsetY = top == bottom ? 0 : top;
            if (top < bottom) {
                out.image = Image(image.Width(), bottom - top);
                for (int y = top; y < bottom; ++y) {
                    for (int x = 0; x < image.Width(); ++x) {
                        out.image.Set(x, y - top, image.Get(x, y));
                    }
                }
            }
            // `columns` was measured before styling, so the styles are added here: 5 columns,
            // spacing 1, bold, scale 2 and an outline give (6 + 1) * 2 + 1 = 15.
            const int baseAdvance = glyph.advance.value_or(columns + root->spacing);
            out.advance = (baseAdvance + bold) * font.scale + border;
            result.glyphs.push_back(std::move(out));
        }
        art.fonts.push_back(std::move(result));
    }
}

} // namespace atlas
