#include "TilesetSheet.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace atlas {

namespace {

constexpr const char* tiledVersion = "1.10.2"; // the editor release the files are written for
constexpr const char* formatVersion = "1.10";

// "tiles/grass/top/0" → "tiles/grass/top"; only first frames stand for a sprite in a tileset.
bool IsFirstFrame(const std::string& name) {
    // The slash is part of the test, so "tiles/grass/top/10" is not taken for a first frame, and a
    // bare "/0" is too short to pass.
    return name.size() > 2 && name.ends_with("/0");
}

// Gives an empty string for a tile that has no property array or no text property called "sprite";
// Build passes over such tiles. The contains checks come first because operator[] on a const json
// object needs the key to exist.
std::string SpriteProperty(const nlohmann::json& tile) {
    if (!tile.is_object() || !tile.contains("properties") || !tile["properties"].is_array()) {
        return {};
    }
    for (const auto& property : tile["properties"]) {
        if (property.is_object() && property.value("name", std::string{}) == "sprite" &&
            property.contains("value") && property["value"].is_string()) {
            return property["value"].get<std::string>();
        }
    }
    return {};
}

} // namespace

TilesetSheet::Output TilesetSheet::Build(const ResolvedArt& art, const Options& options,
                                         const nlohmann::json& previous) {
    Output output;
    std::map<std::string, const ResolvedArt::SpriteFrame*> found;
    std::vector<std::string> nameOrder;
    for (const auto& sprite : art.sprites) {
        if (!sprite.name.starts_with(options.prefix) || !IsFirstFrame(sprite.name)) {
            continue;
        }
        if (sprite.image.Width() != options.tileSize || sprite.image.Height() != options.tileSize) {
            output.skipped.push_back(sprite.name);
            continue;
        }
        found[sprite.name] = &sprite;
        nameOrder.push_back(sprite.name);
    }
    if (found.empty()) {
        throw std::runtime_error("no sprite of " + std::to_string(options.tileSize) + "x" +
                                 std::to_string(options.tileSize) + " px is named '" + options.prefix +
                                 "...'");
    }

    for (const auto& name : options.decoration) {
        if (!found.count(options.prefix + name + "/0")) {
            throw std::runtime_error("decoration '" + name + "' is no tile sprite under '" + options.prefix +
                                     "'");
        }
    }

    // The tileset's own properties (the pit's sprite, say) are kept; a sprite one of them names is
    // drawn by the game in its own way and is no tile to place.
    nlohmann::ordered_json tilesetProperties = nlohmann::ordered_json::array();
    std::set<std::string> named;
    if (previous.is_object() && previous.contains("properties") && previous["properties"].is_array()) {
        for (const auto& property : previous["properties"]) {
            tilesetProperties.push_back(nlohmann::ordered_json::parse(property.dump()));
            if (property.is_object() && property.contains("value") && property["value"].is_string()) {
                named.insert(property["value"].get<std::string>());
            }
        }
    }

    std::vector<std::string> order;
    std::set<std::string> placed;
    if (previous.is_object() && previous.contains("tiles") && previous["tiles"].is_array()) {
        std::map<int, std::string> byId;
        for (const auto& tile : previous["tiles"]) {
            const std::string sprite = SpriteProperty(tile);
            if (!sprite.empty() && tile.contains("id") && tile["id"].is_number_integer() &&
                tile["id"].get<int>() >= 0) {
                byId[tile["id"].get<int>()] = sprite;
            }
        }
        for (const auto& [id, sprite] : byId) {
            if (!found.count(sprite)) {
                throw std::runtime_error("tile " + std::to_string(id) + " shows sprite '" + sprite +
                                         "', which the art no longer has; maps may use it");
            }
            if (id != static_cast<int>(order.size())) {
                throw std::runtime_error("the previous tileset has no tile " + std::to_string(order.size()) +
                                         "; its ids must run from 0 without gaps");
            }
            order.push_back(sprite);
            placed.insert(sprite);
        }
    }
    for (const auto& name : nameOrder) {
        if (!named.count(name) && placed.insert(name).second) {
            order.push_back(name);
        }
    }

    const int count = static_cast<int>(order.size());
    const int columns = std::min(options.columns, count);
    const int rows = (count + columns - 1) / columns;
    output.image = Image(columns * options.tileSize, rows * options.tileSize);
    nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
    for (int id = 0; id < count; ++id) {
        const std::string& name = order[static_cast<std::size_t>(id)];
        output.image.Blit(found[name]->image, (id % columns) * options.tileSize,
                          (id / columns) * options.tileSize);
        nlohmann::ordered_json properties = nlohmann::ordered_json::array();
        const std::string shortName =
            name.substr(options.prefix.size(), name.size() - options.prefix.size() - 2);
        if (options.decoration.count(shortName)) {
            properties.push_back({{"name", "solid"}, {"type", "bool"}, {"value", false}});
        }
        properties.push_back({{"name", "sprite"}, {"type", "string"}, {"value", name}});
        tiles.push_back({{"id", id}, {"properties", std::move(properties)}});
    }

    auto& ts = output.tileset;
    ts["columns"] = columns;
    ts["image"] = options.name + ".png";
    ts["imageheight"] = output.image.Height();
    ts["imagewidth"] = output.image.Width();
    ts["margin"] = 0;
    ts["name"] = options.name;
    if (!tilesetProperties.empty()) {
        ts["properties"] = std::move(tilesetProperties);
    }
    ts["spacing"] = 0;
    ts["tilecount"] = count;
    ts["tiledversion"] = tiledVersion;
    ts["tileheight"] = options.tileSize;
    ts["tiles"] = std::move(tiles);
    ts["tilewidth"] = options.tileSize;
    ts["type"] = "tileset";
    ts["version"] = formatVersion;
    return output;
}

} // namespace atlas
