#include "engine/scenes/TiledImporter.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

using nlohmann::json;

constexpr std::uint32_t FlipFlags = 0xE0000000u; // Tiled keeps flips in the top bits of a tile id
constexpr int MaxMapSide = 4096;                 // tiles; larger maps are refused, not allocated

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

json ReadJson(const std::filesystem::path& file, const std::string& what) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error(file.string() + ": " + what + " cannot be read");
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return json::parse(text.str());
    } catch (const json::parse_error& e) {
        throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
    }
}

constexpr std::uint32_t FlippedAcross = 0x80000000u; // a tile object's picture flipped left to right
constexpr std::uint32_t FlippedUpDown = 0x40000000u; // ... and upside down

// An object placed turned or flipped. Tiled flips a tile object's picture in its own frame before it
// rotates it (`zDegrees` counterclockwise), so the flip comes first. Flipped left to right is a half
// turn about the vertical axis, the way the hero and the enemies face the other way; upside down a
// half turn about the horizontal axis; both together a half turn in the picture's plane.
json PlacedRotation(float zDegrees, bool across, bool upDown) {
    if (across && upDown) {
        return zDegrees + 180;
    }
    if (across) {
        return {0, 180, -zDegrees};
    }
    if (upDown) {
        return {180, 0, -zDegrees};
    }
    return zDegrees;
}

struct TileInfo {
    std::string sprite;
    bool solid = true;
};

struct Tileset {
    std::uint32_t firstGid = 1;
    std::uint32_t count = 0;
    std::map<std::uint32_t, TileInfo> tiles; // by local id
};

const json* Property(const json& owner, const std::string& name) {
    auto props = owner.find("properties");
    if (props == owner.end() || !props->is_array()) {
        return nullptr;
    }
    for (const auto& p : *props) {
        if (p.is_object() && p.value("name", std::string{}) == name && p.contains("value")) {
            return &p["value"];
        }
    }
    return nullptr;
}

Tileset LoadTileset(const json& ref, const std::filesystem::path& mapFile) {
    Tileset ts;
    if (!ref.is_object() || !ref.contains("firstgid") || !ref["firstgid"].is_number_unsigned()) {
        Fail(mapFile, "a tileset entry needs a \"firstgid\"");
    }
    ts.firstGid = ref["firstgid"].get<std::uint32_t>();
    json def = ref;
    std::filesystem::path where = mapFile;
    if (ref.contains("source")) {
        if (!ref["source"].is_string()) {
            Fail(mapFile, "tileset \"source\" must be a file name");
        }
        where = mapFile.parent_path() / ref["source"].get<std::string>();
        try {
            def = ReadJson(where, "tileset");
        } catch (const std::runtime_error& e) {
            Fail(mapFile, std::string("tileset '") + ref["source"].get<std::string>() + "': " + e.what());
        }
    }
    if (!def.is_object() || !def.contains("tilecount") || !def["tilecount"].is_number_unsigned()) {
        Fail(where, "a tileset needs a \"tilecount\"");
    }
    ts.count = def["tilecount"].get<std::uint32_t>();
    if (auto tiles = def.find("tiles"); tiles != def.end() && tiles->is_array()) {
        for (const auto& t : *tiles) {
            if (!t.is_object() || !t.contains("id") || !t["id"].is_number_unsigned()) {
                Fail(where, "each tile needs an \"id\"");
            }
            TileInfo info;
            if (const json* s = Property(t, "sprite"); s && s->is_string()) {
                info.sprite = s->get<std::string>();
            }
            if (const json* s = Property(t, "solid"); s) {
                if (!s->is_boolean()) {
                    Fail(where,
                         "tile " + std::to_string(t["id"].get<int>()) + ": property 'solid' must be a bool");
                }
                info.solid = s->get<bool>();
            }
            ts.tiles[t["id"].get<std::uint32_t>()] = info;
        }
    }
    return ts;
}

// Tiled writes colours as #AARRGGBB (or #RRGGBB); scenes take #RRGGBBAA.
std::string ColourFromTiled(const std::string& c) {
    if (c.size() == 9 && c[0] == '#') {
        return "#" + c.substr(3) + c.substr(1, 2);
    }
    return c;
}

struct Edge {
    int x0, y0, x1, y1;
};

// The outlines of the solid cells as closed loops of grid points (y grows downwards as in Tiled),
// walked with the solid side on the left of the direction of travel.
std::vector<std::vector<std::pair<int, int>>> Outlines(const std::vector<std::uint8_t>& solid, int w, int h) {
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && solid[y * w + x]; };
    std::multimap<std::pair<int, int>, std::pair<int, int>> next;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!at(x, y)) {
                continue;
            }
            if (!at(x, y - 1)) {
                next.insert({{x + 1, y}, {x, y}});
            }
            if (!at(x, y + 1)) {
                next.insert({{x, y + 1}, {x + 1, y + 1}});
            }
            if (!at(x - 1, y)) {
                next.insert({{x, y}, {x, y + 1}});
            }
            if (!at(x + 1, y)) {
                next.insert({{x + 1, y + 1}, {x + 1, y}});
            }
        }
    }
    std::vector<std::vector<std::pair<int, int>>> loops;
    while (!next.empty()) {
        auto start = next.begin()->first;
        std::vector<std::pair<int, int>> loop{start};
        auto cur = start;
        for (;;) {
            auto it = next.find(cur);
            if (it == next.end()) {
                break;
            }
            auto to = it->second;
            next.erase(it);
            if (to == start) {
                break;
            }
            loop.push_back(to);
            cur = to;
        }
        // Drop the points in the middle of straight runs.
        std::vector<std::pair<int, int>> corners;
        std::size_t n = loop.size();
        for (std::size_t i = 0; i < n; ++i) {
            auto a = loop[(i + n - 1) % n], b = loop[i], c = loop[(i + 1) % n];
            int cross =
                (b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first);
            if (cross != 0) {
                corners.push_back(b);
            }
        }
        if (corners.size() >= 3) {
            loops.push_back(std::move(corners));
        }
    }
    return loops;
}

} // namespace

json TiledImporter::Import(const std::filesystem::path& mapFile) {
    json map = ReadJson(mapFile, "map");
    if (!map.is_object() || map.value("type", std::string{}) != "map") {
        Fail(mapFile, "not a Tiled map (\"type\" must be \"map\")");
    }
    if (map.value("orientation", std::string("orthogonal")) != "orthogonal" || map.value("infinite", false)) {
        Fail(mapFile, "only finite orthogonal maps are supported");
    }
    for (const char* key : {"width", "height", "tilewidth", "tileheight"}) {
        if (!map.contains(key) || !map[key].is_number_integer() || map[key].get<int>() <= 0 ||
            map[key].get<int>() > MaxMapSide) {
            Fail(mapFile, std::string("\"") + key + "\" must be a whole number from 1 to 4096");
        }
    }
    const int width = map["width"].get<int>(), height = map["height"].get<int>();
    const float tw = map["tilewidth"].get<float>(), th = map["tileheight"].get<float>();

    std::vector<Tileset> tilesets;
    if (auto ts = map.find("tilesets"); ts != map.end() && ts->is_array()) {
        for (const auto& ref : *ts) {
            tilesets.push_back(LoadTileset(ref, mapFile));
        }
    }
    auto tileFor = [&](std::uint32_t gid) -> const TileInfo* {
        static const TileInfo plain{};
        for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
            if (gid >= it->firstGid && gid < it->firstGid + it->count) {
                auto t = it->tiles.find(gid - it->firstGid);
                return t == it->tiles.end() ? &plain : &t->second;
            }
        }
        return nullptr;
    };

    json objects = json::array();
    json doc = {{"objects", json::array()}};
    if (const json* t = Property(map, "templates"); t && t->is_string()) {
        std::stringstream list(t->get<std::string>());
        std::string name;
        while (std::getline(list, name, ',')) {
            name.erase(0, name.find_first_not_of(" \t"));
            name.erase(name.find_last_not_of(" \t") + 1);
            if (!name.empty()) {
                objects.push_back({{"template", name}});
            }
        }
    }
    if (const json* ig = Property(map, "ignoreLayers"); ig && ig->is_string()) {
        json pairs = json::array();
        std::stringstream list(ig->get<std::string>());
        std::string pair;
        while (list >> pair) {
            auto colon = pair.find(':');
            try {
                pairs.push_back({std::stoi(pair.substr(0, colon)), std::stoi(pair.substr(colon + 1))});
            } catch (const std::exception&) {
                Fail(mapFile, "map property ignoreLayers: '" + pair + "' is not a pair like 9:10");
            }
        }
        doc["layers"] = {{"ignore", pairs}};
    }

    // Objects keep the names the designer gave them (the game reads some names, and two objects may
    // share one); references between them go by Tiled's object id instead.
    std::map<int, std::string> nameOfId;
    std::set<int> ids;
    auto layers = map.find("layers");
    if (layers == map.end() || !layers->is_array()) {
        Fail(mapFile, "a map needs \"layers\"");
    }
    for (const auto& layer : *layers) {
        if (layer.value("type", std::string{}) != "objectgroup" || !layer.contains("objects")) {
            continue;
        }
        for (const auto& o : layer["objects"]) {
            std::string base = o.value("name", std::string{});
            if (base.empty()) {
                base = o.value("class", o.value("type", std::string("object")));
            }
            nameOfId[o.value("id", 0)] = base;
            ids.insert(o.value("id", 0));
        }
    }
    auto idOf = [](int id) { return "tiled" + std::to_string(id); };

    int terrainCount = 0;
    for (const auto& layer : *layers) {
        std::string type = layer.value("type", std::string{});
        std::string layerName = layer.value("name", std::string("layer"));
        if (type == "tilelayer") {
            auto data = layer.find("data");
            if (data == layer.end() || !data->is_array() ||
                data->size() != static_cast<std::size_t>(width * height)) {
                Fail(mapFile,
                     "layer '" + layerName + "': \"data\" must list width × height tile ids (CSV format)");
            }
            std::string tag = "wall", sorting = "Ground";
            int physicsLayer = 0;
            bool layerSolid = true;
            if (const json* p = Property(layer, "tag"); p && p->is_string()) {
                tag = p->get<std::string>();
            }
            if (const json* p = Property(layer, "sortingLayer"); p && p->is_string()) {
                sorting = p->get<std::string>();
            }
            if (const json* p = Property(layer, "layer"); p && p->is_number_integer()) {
                physicsLayer = p->get<int>();
            }
            if (const json* p = Property(layer, "solid"); p && p->is_boolean()) {
                layerSolid = p->get<bool>();
            }
            std::vector<std::uint8_t> solid(static_cast<std::size_t>(width * height), 0);
            json tiles = json::array();
            for (int y = 0; y < height; ++y) {
                int x = 0;
                while (x < width) {
                    const json& cell = (*data)[static_cast<std::size_t>(y * width + x)];
                    if (!cell.is_number_unsigned()) {
                        Fail(mapFile, "layer '" + layerName + "': tile ids must be whole numbers");
                    }
                    std::uint32_t gid = cell.get<std::uint32_t>() & ~FlipFlags;
                    if (gid == 0) {
                        ++x;
                        continue;
                    }
                    const TileInfo* info = tileFor(gid);
                    if (!info) {
                        Fail(mapFile, "layer '" + layerName + "': tile id " + std::to_string(gid) +
                                          " is in no tileset (missing tileset?)");
                    }
                    int run = 1;
                    while (x + run < width &&
                           ((*data)[static_cast<std::size_t>(y * width + x + run)].get<std::uint32_t>() &
                            ~FlipFlags) == gid) {
                        ++run;
                    }
                    for (int i = 0; i < run; ++i) {
                        solid[static_cast<std::size_t>(y * width + x + i)] =
                            (layerSolid && info->solid) ? 1 : 0;
                    }
                    if (!info->sprite.empty()) {
                        tiles.push_back({{"name", "tiles"},
                                         {"position", {x + run / 2.0f, height - y - 0.5f}},
                                         {"components",
                                          {{{"type", "SpriteRenderer"},
                                            {"sprite", info->sprite},
                                            {"drawMode", 1},
                                            {"size", {static_cast<float>(run), 1.0f}},
                                            {"sortingLayer", sorting}}}}});
                    }
                    x += run;
                }
            }
            json children = json::array();
            int loopIndex = 0;
            for (const auto& loop : Outlines(solid, width, height)) {
                json points = json::array();
                // Reversed, so the loop runs counter-clockwise once y points up.
                for (auto it = loop.rbegin(); it != loop.rend(); ++it) {
                    points.push_back(
                        {static_cast<float>(it->first), static_cast<float>(height - it->second)});
                }
                children.push_back(
                    {{"name", layerName + " outline " + std::to_string(++loopIndex)},
                     {"tag", tag},
                     {"layer", physicsLayer},
                     {"components", {{{"type", "ChainCollider"}, {"points", points}, {"loop", true}}}}});
            }
            json root = {
                {"name", terrainCount++ == 0 ? layerName : layerName + " " + std::to_string(terrainCount)},
                {"tag", tag},
                {"layer", physicsLayer},
                {"children", json::array()}};
            for (auto& c : children) {
                root["children"].push_back(std::move(c));
            }
            for (auto& t : tiles) {
                root["children"].push_back(std::move(t));
            }
            objects.push_back(std::move(root));
        } else if (type == "objectgroup") {
            for (const auto& o : layer.value("objects", json::array())) {
                int id = o.value("id", 0);
                std::string name = nameOfId[id];
                std::string cls = o.value("class", o.value("type", std::string{}));
                if (cls.empty()) {
                    Fail(mapFile, "layer '" + layerName + "': object '" + name +
                                      "' has no class (the template to copy)");
                }
                float x = o.value("x", 0.0f), y = o.value("y", 0.0f), w = o.value("width", 0.0f),
                      h = o.value("height", 0.0f);
                // Tile objects hang up from their bottom-left corner; rectangles down from their top-left.
                float cy = o.contains("gid") ? y - h / 2 : y + h / 2;
                json obj = {{"name", name},
                            {"id", idOf(id)},
                            {"template", cls},
                            {"position", {(x + w / 2) / tw, height - cy / th}}};
                if (float r = o.value("rotation", 0.0f); r != 0) {
                    obj["rotation"] = -r;
                }
                if (o.contains("visible") && o["visible"].is_boolean() && !o["visible"].get<bool>()) {
                    obj["active"] = false;
                }
                json fields = json::object();
                bool turned = false;
                std::map<std::string, std::map<int, json>> lists; // "Comp.field" → index → value
                for (const auto& p : o.value("properties", json::array())) {
                    std::string pname = p.value("name", std::string{});
                    std::string ptype = p.value("type", std::string("string"));
                    json value = p.value("value", json());
                    if (ptype == "object") {
                        int target = value.is_number_integer() ? value.get<int>() : 0;
                        if (target != 0 && !ids.count(target)) {
                            Fail(mapFile, "object '" + name + "': property '" + pname +
                                              "' refers to object " + std::to_string(target) +
                                              ", which the map does not hold");
                        }
                        value = target == 0 ? json(nullptr) : json("#" + idOf(target));
                    } else if (ptype == "color" && value.is_string()) {
                        value = ColourFromTiled(value.get<std::string>());
                    }
                    if (ptype == "class") {
                        std::string component = p.value("propertytype", std::string{});
                        if (component.empty() || !value.is_object()) {
                            Fail(mapFile, "object '" + name + "': class property '" + pname +
                                              "' needs a component type");
                        }
                        for (auto it = value.begin(); it != value.end(); ++it) {
                            fields[component][it.key()] = it.value();
                        }
                        continue;
                    }
                    if (pname == "turned") {
                        if (!value.is_boolean()) {
                            Fail(mapFile, "object '" + name + "': property 'turned' must be a bool");
                        }
                        turned = value.get<bool>();
                        continue;
                    }
                    if (pname == "name" || pname == "tag" || pname == "layer" || pname == "active") {
                        obj[pname] = value;
                        continue;
                    }
                    auto dot = pname.find('.');
                    if (dot == std::string::npos) {
                        Fail(mapFile, "object '" + name + "': property '" + pname +
                                          "' must be named Component.field (or be a class property)");
                    }
                    std::string component = pname.substr(0, dot), field = pname.substr(dot + 1);
                    auto bracket = field.find('[');
                    if (bracket != std::string::npos && field.back() == ']') {
                        int index = 0;
                        try {
                            index = std::stoi(field.substr(bracket + 1));
                        } catch (const std::exception&) {
                            Fail(mapFile,
                                 "object '" + name + "': property '" + pname + "' has a bad list index");
                        }
                        lists[component + "." + field.substr(0, bracket)][index] = value;
                        continue;
                    }
                    fields[component][field] = value;
                }
                for (auto& [key, items] : lists) {
                    auto dot = key.find('.');
                    json list = json::array();
                    for (auto& [index, v] : items) {
                        list.push_back(v);
                    }
                    fields[key.substr(0, dot)][key.substr(dot + 1)] = list;
                }
                if (!fields.empty()) {
                    obj["fields"] = fields;
                }
                std::uint32_t flips = 0;
                if (auto gid = o.find("gid"); gid != o.end() && gid->is_number_unsigned()) {
                    flips = gid->get<std::uint32_t>();
                }
                // The property and the flip are each a half turn: together they cancel.
                const bool across = turned != ((flips & FlippedAcross) != 0);
                const bool upDown = (flips & FlippedUpDown) != 0;
                if (across || upDown) {
                    obj["rotation"] = PlacedRotation(obj.value("rotation", 0.0f), across, upDown);
                }
                objects.push_back(std::move(obj));
            }
        }
    }
    doc["objects"] = std::move(objects);
    doc["source"] = {{"width", width}, {"height", height}};
    return doc;
}

} // namespace engine
