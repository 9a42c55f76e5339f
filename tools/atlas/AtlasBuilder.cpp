/*
 * Lays out all pictures in one sheet and writes a JSON description of where each landed. The
 * pictures are listed as sprites first, then the non-empty glyphs font by font, and the packer
 * returns its rectangles in that same order. The description is written by walking the art again
 * with a running index, so both walks must visit and skip exactly the same pictures.
 */
#include "AtlasBuilder.hpp"

#include "RectPacker.hpp"

namespace atlas {

namespace {

constexpr int pixelsPerUnit = 16; // px per world unit (one tile)
constexpr int border = 1;         // px of extrusion on each side of every picture

} // namespace

AtlasBuilder::Output AtlasBuilder::Build(const ResolvedArt& art, const std::string& imageName) {
    std::vector<const Image*> pictures;
    for (const auto& sprite : art.sprites) {
        pictures.push_back(&sprite.image);
    }
    for (const auto& font : art.fonts) {
        for (const auto& glyph : font.glyphs) {
            // Blank glyphs take no room in the sheet; the description loop below has to skip them
            // too.
            if (!glyph.image.Empty()) {
                pictures.push_back(&glyph.image);
            }
        }
    }
    std::vector<RectPacker::Size> sizes;
    sizes.reserve(pictures.size());
    for (const Image* picture : pictures) {
        // The packed size includes the border on both sides, so a 16 by 16 picture reserves 18 by
        // 18.
        sizes.push_back({picture->Width() + 2 * border, picture->Height() + 2 * border});
    }
    const RectPacker::Result packed = RectPacker::Pack(sizes);

    Output output;
    output.image = Image(packed.width, packed.height);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto& rect = packed.rects[i];
        output.image.Blit(*pictures[i], rect.x + border, rect.y + border);
        // Has to follow the Blit, because it reads the picture's edge pixels back from the sheet.
        output.image.Extrude(rect.x + border, rect.y + border, pictures[i]->Width(), pictures[i]->Height());
    }

    auto& json = output.description;
    json["image"] = imageName;
    json["width"] = packed.width;
    json["height"] = packed.height;
    json["pixelsPerUnit"] = pixelsPerUnit;
    auto& spritesJson = json["sprites"];
    // Set explicitly so that art without sprites gives an empty object instead of null.
    spritesJson = nlohmann::ordered_json::object();
    std::size_t next = 0;
    for (const auto& sprite : art.sprites) {
        const auto& rect = packed.rects[next++];
        spritesJson[sprite.name] = {{"x", rect.x + border},      {"y", rect.y + border},
                                    {"w", sprite.image.Width()}, {"h", sprite.image.Height()},
                                    {"pivotX", sprite.pivotX},   {"pivotY", sprite.pivotY}};
    }
    // Adding a member to an ordered_json can move the existing ones, so spritesJson must not be
    // used from here on.
    auto& fontsJson = json["fonts"];
    fontsJson = nlohmann::ordered_json::object();
    for (const auto& font : art.fonts) {
        nlohmann::ordered_json glyphs = nlohmann::ordered_json::object();
        for (const auto& glyph : font.glyphs) {
            int x = 0;
            int y = 0;
            // A blank glyph has no rectangle, so it leaves the index alone and is described with
            // position and size 0.
            if (!glyph.image.Empty()) {
                const auto& rect = packed.rects[next++];
                x = rect.x + border;
                y = rect.y + border;
            }
            glyphs[std::string(1, glyph.character)] = {{"x", x},
                                                       {"y", y},
                                                       {"w", glyph.image.Width()},
                                                       {"h", glyph.image.Height()},
                                                       {"advance", glyph.advance},
                                                       {"offsetY", glyph.offsetY}};
        }
        fontsJson[font.name] = {
            {"lineHeight", font.lineHeight}, {"baseline", font.baseline}, {"glyphs", std::move(glyphs)}};
    }
    return output;
}

} // namespace atlas
