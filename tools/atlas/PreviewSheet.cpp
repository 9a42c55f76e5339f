/*
 * Works in two passes, because the sheet's height is known only once the sprites have been placed.
 * The first pass flows the frames into rows and records a placement for each frame and group
 * label. The second creates the sheet, paints the checkerboard, draws the placements over it and
 * adds a panel for each font below. Placements point into the art, and frames of a group must be
 * adjacent in it to share one heading.
 */
#include "PreviewSheet.hpp"

#include <algorithm>

namespace atlas {

namespace {

constexpr int sheetWidth = 1600; // px
constexpr int margin = 8;        // px around sections and between pictures
constexpr int checkerSize = 8;   // px per checkerboard square
constexpr int labelScale = 2;    // enlargement of group labels
constexpr int frameGap = 2;      // px between frames of one animation
constexpr Rgba checkerLight{214, 214, 224, 255};
constexpr Rgba checkerDark{192, 192, 206, 255};
constexpr Rgba labelInk{40, 30, 50, 255};
constexpr Rgba fontPanel{44, 36, 60, 255};
constexpr Rgba fontInk{255, 230, 120, 255};
constexpr const char* sampleText = "Fernhop World 1-5  Coins: 120 (x3) +1 -2 50% 'ok' \"Go!\" a/b; why?";
constexpr const char* sampleLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789";

// For 'hero/run/0' the group is 'hero' and the animation below is 'hero/run'. A name without a
// slash is returned whole by both.
std::string GroupOf(const std::string& name) {
    return name.substr(0, name.find('/'));
}
std::string AnimationOf(const std::string& name) {
    return name.substr(0, name.rfind('/'));
}

// Falls back to the first font, and to null only when there are no fonts.
const ResolvedArt::Font* FindFont(const ResolvedArt& art, const std::string& name) {
    for (const auto& font : art.fonts) {
        if (font.name == name) {
            return &font;
        }
    }
    return art.fonts.empty() ? nullptr : &art.fonts.front();
}

// A null image marks a label; otherwise the label is unused.
struct Placement {
    const Image* image = nullptr;
    int x = 0;
    int y = 0;
    std::string label;
};

} // namespace

void PreviewSheet::DrawText(Image& target, const ResolvedArt::Font& font, const std::string& text, int x,
                            int y, int scale, Rgba tint) {
    int penX = x;
    for (const char c : text) {
        const auto glyph = std::find_if(font.glyphs.begin(), font.glyphs.end(),
                                        [c](const auto& g) { return g.character == c; });
        if (glyph == font.glyphs.end()) {
            // A character the font lacks leaves a gap of 4 unscaled pixels.
            penX += 4 * scale;
            continue;
        }
        for (int gy = 0; gy < glyph->image.Height() * scale; ++gy) {
            for (int gx = 0; gx < glyph->image.Width() * scale; ++gx) {
                const Rgba colour = glyph->image.Get(gx / scale, gy / scale);
                if (colour.a == 0) {
                    continue;
                }
                // `y` is the top of the line, so the offset puts back the blank rows trimmed from
                // the glyph. Multiplying by the tint turns white into the tint itself and leaves
                // black outlines black.
                target.Set(penX + gx, y + (glyph->offsetY * scale) + gy,
                           {static_cast<std::uint8_t>(colour.r * tint.r / 255),
                            static_cast<std::uint8_t>(colour.g * tint.g / 255),
                            static_cast<std::uint8_t>(colour.b * tint.b / 255), 255});
            }
        }
        penX += glyph->advance * scale;
    }
}

Image PreviewSheet::Build(const ResolvedArt& art, int scale, const std::string& onlyPrefix) {
    const ResolvedArt::Font* labelFont = FindFont(art, "small");
    const int labelHeight = labelFont ? labelFont->lineHeight * labelScale : 0;

    std::vector<Placement> placements;
    int x = margin;
    int y = margin;
    int rowHeight = 0;
    std::string group;
    std::string animation;
    // Moves below the tallest picture of the current row and starts again at the left margin.
    auto newRow = [&] {
        y += rowHeight + margin;
        x = margin;
        rowHeight = 0;
    };
    for (const auto& sprite : art.sprites) {
        if (!sprite.name.starts_with(onlyPrefix)) {
            continue;
        }
        if (GroupOf(sprite.name) != group) {
            if (!group.empty()) {
                newRow();
                y += margin;
            }
            group = GroupOf(sprite.name);
            placements.push_back({nullptr, margin, y, group});
            y += labelHeight + margin;
        }
        const int w = sprite.image.Width() * scale;
        const int h = sprite.image.Height() * scale;
        const bool sameAnimation = AnimationOf(sprite.name) == animation;
        animation = AnimationOf(sprite.name);
        const int gap = sameAnimation ? frameGap : margin * 2;
        // The first picture of a row is placed without a gap or width check, so one that is too
        // wide is clipped instead of wrapping forever. Otherwise, at x 1500 with gap 16 and width
        // 80, the end at 1596 passes the limit of 1592 and a new row starts.
        if (x > margin && x + gap + w > sheetWidth - margin) {
            newRow();
        } else if (x > margin) {
            x += gap;
        }
        placements.push_back({&sprite.image, x, y, {}});
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    // Closes the last row, so that the fonts start below its tallest picture.
    newRow();
    const int fontsTop = y;
    int fontsHeight = 0;
    for (const auto& font : art.fonts) {
        // Must stay equal to bandHeight below, or the panels and the sheet's height no longer
        // agree. A line height of 10 gives 112 px.
        fontsHeight += (font.lineHeight * 2 + margin) * 2 * 2;
    }

    Image sheet(sheetWidth, fontsTop + fontsHeight + margin);
    for (int py = 0; py < sheet.Height(); ++py) {
        for (int px = 0; px < sheet.Width(); ++px) {
            // The parity of column plus row alternates the squares: (8, 0) is dark and (8, 8) is
            // light again.
            const bool light = ((px / checkerSize) + (py / checkerSize)) % 2 == 0;
            sheet.Set(px, py, light ? checkerLight : checkerDark);
        }
    }
    for (const auto& placement : placements) {
        if (placement.image) {
            // Needs the checkerboard painted first, as see-through pixels are mixed with what is
            // already there.
            sheet.BlitScaled(*placement.image, placement.x, placement.y, scale);
        } else if (labelFont) {
            DrawText(sheet, *labelFont, placement.label, placement.x, placement.y, labelScale, labelInk);
        }
    }
    y = fontsTop;
    for (const auto& font : art.fonts) {
        const int bandHeight = (font.lineHeight * 2 + margin) * 2 * 2;
        for (int py = y; py < y + bandHeight; ++py) {
            for (int px = 0; px < sheetWidth; ++px) {
                sheet.Set(px, py, fontPanel);
            }
        }
        DrawText(sheet, font, sampleLetters, margin, y + margin, 2, fontInk);
        // Starts one enlarged line and a margin below the letters: with line height 10 the two
        // lines begin at y + 8 and y + 36.
        DrawText(sheet, font, sampleText, margin, y + margin + font.lineHeight * 2 + margin, 2,
                 {255, 255, 255, 255});
        y += bandHeight;
    }
    return sheet;
}

} // namespace atlas
