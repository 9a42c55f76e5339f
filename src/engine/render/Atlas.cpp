#include "engine/render/Atlas.hpp"

#include "engine/core/DataLimits.hpp"
#include "engine/render/AssetError.hpp"
#include "engine/render/RgbaImage.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr int maxAtlasSide = 16384; // px, beyond any texture a phone can hold

// Reads typed fields from the JSON tree, with `path` carrying the dotted place used in errors,
// such as "sprites.hero.w". It keeps a reference to the file name, which must outlive it.
class Reader {
public:
    explicit Reader(const std::string& fileName) : file(fileName) {}

    const Json& Member(const Json& object, const std::string& key, const std::string& path) const {
        if (!object.is_object()) {
            throw AssetError(file, path, "expected an object");
        }
        auto it = object.find(key);
        if (it == object.end()) {
            throw AssetError(file, Join(path, key), "missing");
        }
        return *it;
    }

    int Int(const Json& object, const std::string& key, const std::string& path, int lo, int hi) const {
        const Json& v = Member(object, key, path);
        if (!v.is_number()) {
            throw AssetError(file, Join(path, key), "expected a number");
        }
        double d = v.get<double>();
        // The range is tested first, so the cast to long long sees only values that fit; the round
        // trip then rejects fractions: 2.5 becomes 2 and differs, while 2.0 passes.
        if (d < lo || d > hi || d != static_cast<double>(static_cast<long long>(d))) {
            throw AssetError(file, Join(path, key),
                             "expected a whole number in " + std::to_string(lo) + ".." + std::to_string(hi));
        }
        return static_cast<int>(d);
    }

    float Float(const Json& object, const std::string& key, const std::string& path) const {
        const Json& v = Member(object, key, path);
        if (!v.is_number() || !WithinMagnitude(v.get<double>())) {
            throw AssetError(file, Join(path, key), "expected a number from -1e6 to 1e6");
        }
        return static_cast<float>(v.get<double>());
    }

    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

    AtlasRect Rect(const Json& object, const std::string& path, int atlasW, int atlasH) const {
        AtlasRect r;
        r.x = Int(object, "x", path, 0, atlasW);
        r.y = Int(object, "y", path, 0, atlasH);
        r.w = Int(object, "w", path, 0, atlasW);
        r.h = Int(object, "h", path, 0, atlasH);
        // Each value is already at most the atlas side, so the sums cannot overflow. With an atlas
        // 64 wide, x = 60 and w = 4 fit, but w = 5 does not.
        if (r.x + r.w > atlasW || r.y + r.h > atlasH) {
            throw AssetError(file, path,
                             "rectangle lies outside the " + std::to_string(atlasW) + "x" +
                                 std::to_string(atlasH) + " image");
        }
        return r;
    }

    const std::string& file;
};

} // namespace

// The caller must make sure `i` is inside the text, as the lead byte is read unchecked. Every call
// consumes at least that byte, so a loop over broken text still ends.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    constexpr char32_t replacement = 0xFFFD;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i++);
    if (lead < 0x80) {
        return lead;
    }
    // The lead byte gives the count of continuation bytes; -1 marks a continuation byte found
    // where a lead belongs.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra > text.size()) {
        return replacement;
    }
    // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for one, two or three extra bytes. For
    // C3 A9, 0xC3 gives 3, and (3 << 6) | 0x29 is U+00E9.
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        unsigned char b = byte(i);
        // The offending byte is not consumed, so the next call decodes it afresh as a lead.
        if ((b & 0xC0) != 0x80) {
            return replacement;
        }
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}

const AtlasGlyph* AtlasFont::Find(char32_t c) const {
    auto it = glyphs.find(c);
    return it == glyphs.end() ? nullptr : &it->second;
}

Atlas Atlas::Load(const std::string& jsonPath, Pixels pixels) {
    std::string error;
    std::optional<std::string> text = ReadFileWithin(jsonPath, MaxAssetDataBytes, error);
    if (!text) {
        throw AssetError(jsonPath, "", error);
    }
    std::string directory = std::filesystem::path(jsonPath).parent_path().string();
    return Parse(*text, jsonPath, directory, pixels);
}

Atlas Atlas::Parse(std::string_view jsonText, const std::string& fileName, const std::string& imageDirectory,
                   Pixels pixels) {
    if (JsonNesting(jsonText) > MaxJsonNesting) {
        throw AssetError(fileName, "", "lists and objects nest too deep");
    }
    Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) {
        throw AssetError(fileName, "", "not valid JSON");
    }
    Reader read(fileName);
    Atlas atlas;
    const Json& image = read.Member(root, "image", "");
    if (!image.is_string() || image.get<std::string>().empty()) {
        throw AssetError(fileName, "image", "expected a file name");
    }
    // The image must sit beside the table: a name with folders in it could reach any file.
    std::filesystem::path imageName(image.get<std::string>());
    if (imageName.has_parent_path() || imageName.is_absolute() || imageName == "." || imageName == "..") {
        throw AssetError(fileName, "image",
                         "expected a plain file name beside the atlas, got '" + image.get<std::string>() +
                             "'");
    }
    atlas.imagePath = (std::filesystem::path(imageDirectory) / imageName).string();
    atlas.width = read.Int(root, "width", "", 1, maxAtlasSide);
    atlas.height = read.Int(root, "height", "", 1, maxAtlasSide);
    atlas.pixelsPerUnit = read.Float(root, "pixelsPerUnit", "");
    // Tested after narrowing to float, so a tiny positive number that rounds to zero is refused
    // too; sprite drawing divides by this value.
    if (!(atlas.pixelsPerUnit > 0)) {
        throw AssetError(fileName, "pixelsPerUnit", "expected a positive number");
    }

    const Json& sprites = read.Member(root, "sprites", "");
    if (!sprites.is_object()) {
        throw AssetError(fileName, "sprites", "expected an object");
    }
    for (const auto& [name, entry] : sprites.items()) {
        std::string path = "sprites." + name;
        AtlasSprite s;
        s.rect = read.Rect(entry, path, atlas.width, atlas.height);
        // Pivots are not held to the rectangle, so one may lie outside its sprite.
        s.pivotX = read.Float(entry, "pivotX", path);
        s.pivotY = read.Float(entry, "pivotY", path);
        atlas.sprites.emplace(name, s);
    }

    // Fonts are optional, unlike sprites: an absent table leaves the map empty.
    if (auto fontsIt = root.find("fonts"); fontsIt != root.end()) {
        if (!fontsIt->is_object()) {
            throw AssetError(fileName, "fonts", "expected an object");
        }
        for (const auto& [name, entry] : fontsIt->items()) {
            std::string path = "fonts." + name;
            AtlasFont font;
            // At least 1, since text drawing divides by it to get its scale.
            font.lineHeight = read.Int(entry, "lineHeight", path, 1, maxAtlasSide);
            font.baseline = read.Int(entry, "baseline", path, 0, maxAtlasSide);
            const Json& glyphs = read.Member(entry, "glyphs", path);
            if (!glyphs.is_object()) {
                throw AssetError(fileName, path + ".glyphs", "expected an object");
            }
            for (const auto& [key, g] : glyphs.items()) {
                std::string gpath = path + ".glyphs." + key;
                std::size_t at = 0;
                char32_t cp = key.empty() ? 0 : NextCodePoint(key, at);
                // One code point must use up the whole key: "é" ends at 2 of 2 bytes, while "ab"
                // stops at 1 of 2. Empty keys skip the decoder, which would read past their end.
                if (key.empty() || at != key.size()) {
                    throw AssetError(fileName, gpath, "expected a single character as the key");
                }
                AtlasGlyph glyph;
                glyph.rect = read.Rect(g, gpath, atlas.width, atlas.height);
                glyph.advance = read.Int(g, "advance", gpath, 0, maxAtlasSide);
                glyph.offsetY = read.Int(g, "offsetY", gpath, -maxAtlasSide, maxAtlasSide);
                font.glyphs.emplace(cp, glyph);
            }
            atlas.fonts.emplace(name, std::move(font));
        }
    }

    if (pixels == Pixels::Load) {
        RgbaImage png;
        try {
            png = RgbaImage::LoadPng(atlas.imagePath);
        } catch (const AssetError& e) {
            // The decoder's error is recast to point at the atlas's `image` field and keeps its
            // text as the message.
            throw AssetError(fileName, "image", e.what());
        }
        // With a different size, rectangles checked against the table could point at wrong or
        // absent pixels.
        if (png.width != atlas.width || png.height != atlas.height) {
            throw AssetError(fileName, "width",
                             "the image '" + atlas.imagePath + "' is " + std::to_string(png.width) + "x" +
                                 std::to_string(png.height) + ", the file says " +
                                 std::to_string(atlas.width) + "x" + std::to_string(atlas.height));
        }
        atlas.rgba = std::move(png.pixels);
    }
    return atlas;
}

const AtlasSprite* Atlas::FindSprite(std::string_view name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
}

const AtlasSprite* Atlas::FindSprite(std::string_view name, std::string_view& stableName) const {
    auto it = sprites.find(name);
    if (it == sprites.end()) {
        stableName = {};
        return nullptr;
    }
    stableName = it->first;
    return &it->second;
}

const AtlasFont* Atlas::FindFont(std::string_view name) const {
    auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : &it->second;
}

std::vector<std::string> Atlas::SpriteNames() const {
    std::vector<std::string> out;
    out.reserve(sprites.size());
    for (const auto& entry : sprites) {
        out.push_back(entry.first);
    }
    return out;
}

} // namespace engine
