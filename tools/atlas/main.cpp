// fernhop_atlas: builds the sprite and font atlas from the text art sources.
//
//   fernhop_atlas --out DIR [--preview] [--preview-scale N] [--only PREFIX] SOURCE...
//   fernhop_atlas --out DIR --tileset NAME --prefix PREFIX [--decoration SPRITE]... [--columns N] SOURCE...
//   fernhop_atlas --out DIR --icon SPRITE SOURCE...
//
// With --icon it writes DIR/fernhop.png, the program's icon: the sprite frame centred on a clear
// square of IconSize pixels and enlarged by whole pixels as far as it fits.
// Writes DIR/atlas.png and DIR/atlas.json (and DIR/atlas_preview.png with --preview). With --tileset
// it writes the Tiled tileset DIR/NAME.tsj and its picture DIR/NAME.png instead, from the sprites named
// PREFIX...; an existing DIR/NAME.tsj keeps its tile ids.
// A source fault prints "file:line: message" and exits with status 1, which fails the build.

#include "ArtError.hpp"
#include "ArtParser.hpp"
#include "ArtResolver.hpp"
#include "AtlasBuilder.hpp"
#include "PngFile.hpp"
#include "PreviewSheet.hpp"
#include "TilesetSheet.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int defaultPreviewScale = 3; // enlargement of the contact sheet
constexpr int IconSize = 128;          // pixels, the square the desktop and the window are given

// The name must match a whole frame name, number included, such as "hero/idle/0". The first match
// is written and ends the search; the result is the program's exit status.
int WriteIcon(const atlas::ResolvedArt& art, const std::string& sprite, const std::filesystem::path& outDir) {
    for (const auto& frame : art.sprites) {
        if (frame.name != sprite) {
            continue;
        }
        const int w = frame.image.Width(), h = frame.image.Height();
        // Whole division keeps the pixels square and even: a 20x12 frame gets 128 / 20 = 6,
        // becomes 120x72 and is placed at (4, 28). A frame larger than the icon would give 0, so
        // the scale is held at 1.
        const int scale = std::max(1, IconSize / std::max(w, h));
        atlas::Image icon(IconSize, IconSize);
        icon.BlitScaled(frame.image, (IconSize - w * scale) / 2, (IconSize - h * scale) / 2, scale);
        std::filesystem::create_directories(outDir);
        const auto path = (outDir / "fernhop.png").string();
        // Save hands back an error text, and an empty one means the file was written.
        if (const auto error = atlas::PngFile::Save(icon, path); !error.empty()) {
            std::cerr << path << ": " << error << "\n";
            return 1;
        }
        return 0;
    }
    std::cerr << "fernhop_atlas: no sprite frame '" << sprite << "' for the icon\n";
    return 1;
}

// Status 2 marks a wrong command line, apart from the 1 used for faults met while working.
int Usage() {
    std::cerr << "usage: fernhop_atlas --out DIR [--preview] [--preview-scale N] [--only PREFIX] SOURCE...\n"
                 "       fernhop_atlas --out DIR --tileset NAME --prefix PREFIX [--decoration SPRITE]... "
                 "[--columns N] SOURCE...\n"
                 "       fernhop_atlas --out DIR --icon SPRITE SOURCE...\n";
    return 2;
}

// Reads the old .tsj before anything is written, because Build takes the tile ids from it and the
// same path is overwritten at the end.
int WriteTileset(const atlas::ResolvedArt& art, const atlas::TilesetSheet::Options& options,
                 const std::filesystem::path& outDir) {
    const auto tsjPath = outDir / (options.name + ".tsj");
    const auto pngPath = outDir / (options.name + ".png");
    // Stays null when there is no .tsj yet, which Build takes as having no ids to keep.
    nlohmann::json previous;
    if (std::filesystem::exists(tsjPath)) {
        std::ifstream in(tsjPath);
        // The false turns parse exceptions off, so broken text comes back as a discarded value.
        // Going on without the old ids would renumber the tiles, hence the stop below.
        previous = nlohmann::json::parse(in, nullptr, false);
        if (previous.is_discarded()) {
            std::cerr << tsjPath.string() << ": not valid JSON; move it away to start the tileset afresh\n";
            return 1;
        }
    }
    atlas::TilesetSheet::Output output;
    try {
        // Caught here rather than in main so that the message names the tileset file it concerns.
        output = atlas::TilesetSheet::Build(art, options, previous);
    } catch (const std::runtime_error& error) {
        std::cerr << tsjPath.string() << ": " << error.what() << "\n";
        return 1;
    }
    std::filesystem::create_directories(outDir);
    // The picture goes first: if it cannot be saved, the old .tsj with its ids is still untouched.
    if (const auto error = atlas::PngFile::Save(output.image, pngPath.string()); !error.empty()) {
        std::cerr << pngPath.string() << ": " << error << "\n";
        return 1;
    }
    std::ofstream json(tsjPath);
    json << output.tileset.dump(1) << "\n";
    // Also true when the file could not be opened, since writing to such a stream fails.
    if (!json) {
        std::cerr << tsjPath.string() << ": cannot write\n";
        return 1;
    }
    for (const auto& name : output.skipped) {
        std::cout << "tileset " << options.name << ": " << name << " is not one tile in size, left out\n";
    }
    std::cout << "tileset " << options.name << ": " << output.tileset["tilecount"].get<int>() << " tiles\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path outDir;
    bool preview = false;
    int previewScale = defaultPreviewScale;
    std::string onlyPrefix;
    std::string iconSprite;
    // No option sets tileSize, so tilesets made from the command line have the default 16 pixel
    // tiles.
    atlas::TilesetSheet::Options tileset;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options with a value match only if another argument follows. A trailing "--out"
        // therefore falls through to the "--" case below and prints the usage.
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (arg == "--preview") {
            preview = true;
        } else if (arg == "--preview-scale" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, and the max turns that, like a negative
            // number, into 1.
            previewScale = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--only" && i + 1 < argc) {
            onlyPrefix = argv[++i];
        } else if (arg == "--tileset" && i + 1 < argc) {
            tileset.name = argv[++i];
        } else if (arg == "--prefix" && i + 1 < argc) {
            tileset.prefix = argv[++i];
        } else if (arg == "--decoration" && i + 1 < argc) {
            tileset.decoration.insert(argv[++i]);
        } else if (arg == "--icon" && i + 1 < argc) {
            iconSprite = argv[++i];
        } else if (arg == "--columns" && i + 1 < argc) {
            tileset.columns = std::max(1, std::atoi(argv[++i]));
        } else if (arg.starts_with("--")) {
            // Has to stay behind the known options; ahead of them it would reject those as well.
            return Usage();
        } else {
            sources.push_back(arg);
        }
    }
    // The last test demands --tileset and --prefix together or not at all: one empty and the other
    // set makes the two sides differ.
    if (outDir.empty() || sources.empty() || tileset.name.empty() != tileset.prefix.empty()) {
        return Usage();
    }

    try {
        atlas::ArtDocument document;
        atlas::ArtParser parser(document);
        // All sources go into one document before it is resolved, so a sprite in one file can use
        // a palette from another.
        for (const auto& source : sources) {
            parser.ParseFile(source);
        }
        const atlas::ResolvedArt art = atlas::ArtResolver(document).Resolve();
        // The icon is asked about first, so --icon wins when --tileset is given too. Either one
        // returns without writing the atlas.
        if (!iconSprite.empty()) {
            return WriteIcon(art, iconSprite, outDir);
        }
        if (!tileset.name.empty()) {
            return WriteTileset(art, tileset, outDir);
        }
        const auto output = atlas::AtlasBuilder::Build(art, "atlas.png");

        std::filesystem::create_directories(outDir);
        if (const auto error = atlas::PngFile::Save(output.image, (outDir / "atlas.png").string());
            !error.empty()) {
            std::cerr << (outDir / "atlas.png").string() << ": " << error << "\n";
            return 1;
        }
        std::ofstream json(outDir / "atlas.json");
        json << output.description.dump(1) << "\n";
        if (!json) {
            std::cerr << (outDir / "atlas.json").string() << ": cannot write\n";
            return 1;
        }
        if (preview) {
            // The --only prefix is handed to the preview alone; the atlas is built from all the
            // art.
            const auto sheet = atlas::PreviewSheet::Build(art, previewScale, onlyPrefix);
            const auto path = (outDir / "atlas_preview.png").string();
            if (const auto error = atlas::PngFile::Save(sheet, path); !error.empty()) {
                std::cerr << path << ": " << error << "\n";
                return 1;
            }
        }
        std::cout << "atlas: " << art.sprites.size() << " sprite frames, " << art.fonts.size() << " fonts, "
                  << output.image.Width() << "x" << output.image.Height() << "\n";
    } catch (const atlas::ArtError& error) {
        // The text of an art fault already starts with its file and line, so the program's name is
        // not put in front as it is below.
        std::cerr << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "fernhop_atlas: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
