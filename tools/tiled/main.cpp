// fernhop_tiled_types: writes the game's Tiled custom types, from the component registry and the
// templates, into the types file and the project file of assets/levels/.
//
//   fernhop_tiled_types --types FILE --project FILE [--check]
//
// With --check nothing is written: the exit status is 1, with the files named, when either file
// differs from what would be written (the registry or a template changed since the last run).

#include "TiledTypes.hpp"

#include "engine/app/Engine.hpp"
#include "engine/scenes/TemplateLibrary.hpp"
#include "game/GameComponents.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Usage() {
    std::cerr << "usage: fernhop_tiled_types --types FILE --project FILE [--check]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path typesFile, projectFile;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--types" && i + 1 < argc) {
            typesFile = argv[++i];
        } else if (arg == "--project" && i + 1 < argc) {
            projectFile = argv[++i];
        } else if (arg == "--check") {
            check = true;
        } else {
            return Usage();
        }
    }
    if (typesFile.empty() || projectFile.empty()) {
        return Usage();
    }

    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("fernhop-tiled-types-" + std::to_string(::getpid()));
    int status = 0;
    {
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = scratch;
        options.registerComponents = game::RegisterGameComponents;
        engine::Engine engine(options);
        engine.Context().log.SetEchoLevel(engine::Log::Level::Error);

        std::vector<std::string> problems;
        const nlohmann::json types = tiled::PropertyTypes(engine.Registry(), engine.Templates(), problems);
        for (const std::string& p : problems) {
            std::cerr << p << "\n";
        }
        nlohmann::json existing;
        if (std::filesystem::exists(projectFile)) {
            existing = nlohmann::json::parse(ReadFile(projectFile), nullptr, false);
        }
        const std::string wantedTypes = types.dump(1) + "\n";
        const std::string wantedProject = tiled::Project(existing, types).dump(1) + "\n";
        for (const auto& [file, wanted] :
             {std::pair{typesFile, wantedTypes}, std::pair{projectFile, wantedProject}}) {
            if (check) {
                if (ReadFile(file) != wanted) {
                    std::cerr << file.string()
                              << " is out of date with the components and templates: "
                                 "cmake --build <build> --target tiled_types, and commit it\n";
                    status = 1;
                }
            } else {
                std::ofstream out(file, std::ios::binary);
                out << wanted;
                if (!out) {
                    std::cerr << file.string() << ": cannot write\n";
                    status = 1;
                }
            }
        }
        status = problems.empty() ? status : 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return status;
}
