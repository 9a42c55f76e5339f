// fernhop_atlas: builds the sprite and font atlas from the text art sources.
//
//   fernhop_atlas --out DIR [--preview] [--preview-scale N] [--only PREFIX] SOURCE...
//
// Writes DIR/atlas.png and DIR/atlas.json (and DIR/atlas_preview.png with --preview).
// A source fault prints "file:line: message" and exits with status 1, which fails the build.

#include "ArtError.hpp"
#include "ArtParser.hpp"
#include "ArtResolver.hpp"
#include "AtlasBuilder.hpp"
#include "PngFile.hpp"
#include "PreviewSheet.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int defaultPreviewScale = 3; // enlargement of the contact sheet

int Usage() {
    std::cerr << "usage: fernhop_atlas --out DIR [--preview] [--preview-scale N] [--only PREFIX] SOURCE...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path outDir;
    bool preview = false;
    int previewScale = defaultPreviewScale;
    std::string onlyPrefix;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (arg == "--preview") {
            preview = true;
        } else if (arg == "--preview-scale" && i + 1 < argc) {
            previewScale = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--only" && i + 1 < argc) {
            onlyPrefix = argv[++i];
        } else if (arg.starts_with("--")) {
            return Usage();
        } else {
            sources.push_back(arg);
        }
    }
    if (outDir.empty() || sources.empty()) {
        return Usage();
    }

    try {
        atlas::ArtDocument document;
        atlas::ArtParser parser(document);
        for (const auto& source : sources) {
            parser.ParseFile(source);
        }
        const atlas::ResolvedArt art = atlas::ArtResolver(document).Resolve();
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
        std::cerr << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "fernhop_atlas: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
