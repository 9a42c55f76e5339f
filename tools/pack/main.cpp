// The installed copy of the game's data files: each JSON file (maps, tilesets, scenes, templates,
// animators) written again without its layout whitespace, keys in their order and every number as
// read, so the installed game parses the same values from fewer bytes. A map's objects also lose
// the fields Tiled writes at their defaults, which the map importer assumes when they are absent
// (rotation 0, visible, no name); a test imports every shipped map both ways and compares.
//
//   fernhop_pack OUT_DIR SOURCE_DIR FILE...   (each FILE inside SOURCE_DIR; written to the same place
//                                              under OUT_DIR)

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

void DropObjectDefaults(nlohmann::ordered_json& layers) {
    if (!layers.is_array()) {
        return;
    }
    for (auto& layer : layers) {
        if (!layer.is_object()) {
            continue;
        }
        if (auto nested = layer.find("layers"); nested != layer.end()) {
            DropObjectDefaults(*nested);
        }
        auto objects = layer.find("objects");
        if (objects == layer.end() || !objects->is_array()) {
            continue;
        }
        for (auto& o : *objects) {
            if (!o.is_object()) {
                continue;
            }
            if (auto r = o.find("rotation"); r != o.end() && r->is_number() && r->get<double>() == 0) {
                o.erase(r);
            }
            if (auto v = o.find("visible"); v != o.end() && v->is_boolean() && v->get<bool>()) {
                o.erase(v);
            }
            if (auto n = o.find("name"); n != o.end() && n->is_string() && n->get<std::string>().empty()) {
                o.erase(n);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: fernhop_pack OUT_DIR SOURCE_DIR FILE...\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path source = std::filesystem::weakly_canonical(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const std::filesystem::path file = std::filesystem::weakly_canonical(argv[i]);
        const std::filesystem::path relative = file.lexically_relative(source);
        if (relative.empty() || *relative.begin() == "..") {
            std::cerr << "fernhop_pack: " << file.string() << " is not inside " << source.string() << "\n";
            return 1;
        }
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::ordered_json doc;
        try {
            doc = nlohmann::ordered_json::parse(text.str());
        } catch (const std::exception& e) {
            std::cerr << "fernhop_pack: " << file.string() << ": " << e.what() << "\n";
            return 1;
        }
        if (file.extension() == ".tmj" && doc.is_object() && doc.contains("layers")) {
            DropObjectDefaults(doc["layers"]);
        }
        const std::filesystem::path target = out / relative;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream written(target, std::ios::binary | std::ios::trunc);
        written << doc.dump();
        if (!written) {
            std::cerr << "fernhop_pack: cannot write " << target.string() << "\n";
            return 1;
        }
    }
    return 0;
}
