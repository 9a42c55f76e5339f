#pragma once

#include "Image.hpp"
#include "ResolvedArt.hpp"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace atlas {

// A Tiled tileset made from the atlas sprites under one name prefix: a grid picture of their first
// frames and the matching .tsj, where each tile's "sprite" property names its atlas sprite so a map
// drawn in the editor is drawn by the game with the atlas pictures.
//
// Tile ids must never move, or every map painted with the tileset would change: sprites already in
// the previous .tsj keep their ids, new ones are added after them in name order.
class TilesetSheet {
public:
    struct Options {
        std::string name;                 // tileset name, also the picture's file stem
        std::string prefix;               // e.g. "tiles/grass/"
        std::set<std::string> decoration; // sprite names after the prefix that bodies pass through
        int tileSize = 16;                // px; sprites of another size are left out
        int columns = 8;                  // tiles per row of the picture
    };

    struct Output {
        Image image;
        nlohmann::ordered_json tileset;
        std::vector<std::string> skipped; // sprites under the prefix that are not one tile in size
    };

    // `previous` is the tileset as it was (null or not an object when there is none). Throws
    // std::runtime_error when no sprite matches, or when a sprite the previous tileset used is gone.
    static Output Build(const ResolvedArt& art, const Options& options, const nlohmann::json& previous);
};

} // namespace atlas
