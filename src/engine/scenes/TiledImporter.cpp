#include "engine/scenes/TiledImporter.hpp"

#include "engine/core/DataLimits.hpp"

#include <nlohmann/json.hpp>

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
constexpr int MaxMapCells = 1 << 20;             // tiles in one layer (width × height)
constexpr int MaxTileRuns = 20000;              // runs of one tile in a row, over all layers: one sprite each
constexpr std::size_t MaxOutlineEdges = 200000; // cell edges on the outlines of one layer's terrain
// objects over all object layers: 14 times the most a shipped level places (141); what moves is held
// far lower by the scene's cap on moving bodies, so this bounds only the cheap, still kinds
constexpr std::size_t MaxObjects = 2000;
constexpr int MaxObjectId = 1000000000;    // Tiled's object ids count up from 1
constexpr std::uint32_t MaxGid = 1u << 28; // first ids and tile counts of tilesets; flags sit above
constexpr int MaxListIndex = 1000;         // "field[N]" properties: entries of one list
constexpr int PitDepth = 6;                // tiles a pit's fill reaches below the map's bottom
constexpr int PitFillOrder = 100;          // order in the "Background" layer: over the backdrop

// Does not return, so callers may go on to use the value they have just checked without an else
// branch.
[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

json ReadJson(const std::filesystem::path& file, const std::string& what) {
    std::string error;
    std::optional<std::string> text = ReadFileWithin(file, MaxMapBytes, error);
    if (!text) {
        throw std::runtime_error(error + " (" + what + ")");
    }
    CheckJsonNesting(*text, file.string());
    try {
        return json::parse(*text);
    } catch (const json::exception& e) {
        throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
    }
}

// Checked reads of one map object's fields; a refusal names the file, the object and the field.
std::string Text(const json& o, const char* key, std::string fallback, const std::filesystem::path& file,
                 const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) {
        return fallback;
    }
    if (!it->is_string()) {
        Fail(file, where + ": \"" + key + "\" must be a text");
    }
    return it->get<std::string>();
}

// An absent field reads as 0, which callers take as no offset, size or turn. The magnitude is
// tested on the double, before it is narrowed to float.
float Real(const json& o, const char* key, const std::filesystem::path& file, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) {
        return 0.0f;
    }
    if (!it->is_number() || !WithinMagnitude(it->get<double>())) {
        Fail(file, where + ": \"" + key + "\" must be a number within ±1e6");
    }
    return static_cast<float>(it->get<double>());
}

// Returns 0 for an object without an id; a written id must be at least 1, so the two cannot be
// confused. A number written as 5.0 is refused, since the JSON library does not count it as an
// integer.
int ObjectId(const json& o, const std::filesystem::path& file, const std::string& where) {
    auto it = o.find("id");
    if (it == o.end()) {
        return 0;
    }
    std::optional<int> id =
        it->is_number_integer() ? WholeNumber(it->get<double>(), 1, MaxObjectId) : std::nullopt;
    if (!id) {
        Fail(file, where + ": \"id\" must be a whole number from 1 to " + std::to_string(MaxObjectId));
    }
    return *id;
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
    // A half turn about the vertical axis reverses the sense of a z turn: flipping and then
    // turning by 30 equals turning by -30 and then flipping. That is why z is negated, here and
    // for the upside-down case.
    if (across) {
        return {0, 180, -zDegrees};
    }
    if (upDown) {
        return {180, 0, -zDegrees};
    }
    return zDegrees;
}

// The defaults describe a tile with no properties: it is solid, and with no sprite named it draws
// nothing.
struct TileInfo {
    std::string sprite;
    bool solid = true;
};

struct Tileset {
    std::uint32_t firstGid = 1;
    std::uint32_t count = 0;
    std::map<std::uint32_t, TileInfo> tiles; // by local id
    std::string pitSprite;                   // fills the map's pits, when set
};

// The result points into `owner`, which must outlive it. Null means there is no such property with
// a value; of two with the same name the first wins.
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
    if (!ref.is_object() || !ref.contains("firstgid") || !ref["firstgid"].is_number_unsigned() ||
        ref["firstgid"].get<std::uint64_t>() > MaxGid) {
        Fail(mapFile, "a tileset entry needs a \"firstgid\" from 0 to " + std::to_string(MaxGid));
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
    if (!def.is_object() || !def.contains("tilecount") || !def["tilecount"].is_number_unsigned() ||
        def["tilecount"].get<std::uint64_t>() > MaxGid) {
        Fail(where, "a tileset needs a \"tilecount\" from 0 to " + std::to_string(MaxGid));
    }
    ts.count = def["tilecount"].get<std::uint32_t>();
    if (const json* p = Property(def, "pitSprite")) {
        if (!p->is_string()) {
            Fail(where, "property 'pitSprite' must be the name of a sprite");
        }
        ts.pitSprite = p->get<std::string>();
    }
    if (auto tiles = def.find("tiles"); tiles != def.end() && tiles->is_array()) {
        for (const auto& t : *tiles) {
            if (!t.is_object() || !t.contains("id") || !t["id"].is_number_unsigned() ||
                t["id"].get<std::uint64_t>() >= ts.count) {
                Fail(where, "each tile needs an \"id\" below the tile count");
            }
            TileInfo info;
            if (const json* s = Property(t, "sprite"); s && s->is_string()) {
                info.sprite = s->get<std::string>();
            }
            if (const json* s = Property(t, "solid"); s) {
                if (!s->is_boolean()) {
                    Fail(where, "tile " + std::to_string(t["id"].get<std::uint32_t>()) +
                                    ": property 'solid' must be a bool");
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
    // "#80FF0000" becomes "#" + "FF0000" + "80", that is "#FF000080". Text of another form is
    // returned unchanged.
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
    // Cells outside the grid count as empty, so terrain that touches the map's border gets an edge
    // there and its outline still closes.
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && solid[y * w + x]; };
    // Maps an edge's start point to its end. Two solid cells that touch at one corner give that
    // point two outgoing edges, and a plain map would lose one of them.
    std::multimap<std::pair<int, int>, std::pair<int, int>> next;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!at(x, y)) {
                continue;
            }
            // An edge is made where a solid cell meets an empty one; sides shared by two solid
            // cells are left out. A lone cell at (0, 0) gives (1,0)→(0,0), (0,0)→(0,1),
            // (0,1)→(1,1) and (1,1)→(1,0), which chain into one loop.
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
    // Edges are erased as they are walked, so the loop ends once each has been used. As many edges
    // enter a point as leave it, which brings a walk back to its start; the start is not stored a
    // second time.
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
            // The cross product of the steps into and out of b is 0 when they run straight on.
            // (0,0), (0,1), (0,2) gives 0 and drops the middle point; (1,0), (0,0), (0,1) gives -1
            // and keeps the corner.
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

// The cell edges Outlines would walk, counted before it builds them.
std::size_t OutlineEdges(const std::vector<std::uint8_t>& solid, int w, int h) {
    // Uses the same four neighbour tests as Outlines, so the two must change together. A filled
    // block of w × h cells counts 2 × (w + h), while a checkerboard counts 4 for each solid cell
    // and reaches the limit far sooner.
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && solid[y * w + x]; };
    std::size_t edges = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (at(x, y)) {
                edges += !at(x, y - 1) + !at(x, y + 1) + !at(x - 1, y) + !at(x + 1, y);
            }
        }
    }
    return edges;
}

// A dark fill behind each pit, so that a gap in the ground reads as one against any backdrop: a pit
// is a run of columns whose bottom row is open, and its fill rises from below the map to the lower
// of the ground tops either side (the height of the solid cells standing on the bottom row there).
json PitFills(const std::vector<std::uint8_t>& solid, int width, int height, const std::string& sprite) {
    auto groundTop = [&](int x) {
        int top = 0;
        while (top < height && solid[static_cast<std::size_t>((height - 1 - top) * width + x)]) {
            ++top;
        }
        return top;
    };
    json fills = json::array();
    for (int x = 0; x < width;) {
        if (groundTop(x) > 0) {
            ++x;
            continue;
        }
        int end = x;
        while (end < width && groundTop(end) == 0) {
            ++end;
        }
        const int left = x > 0 ? groundTop(x - 1) : 0;
        const int right = end < width ? groundTop(end) : 0;
        const int top = left > 0 && right > 0 ? std::min(left, right) : std::max(left, right);
        if (top > 0) {
            const int w = end - x;
            fills.push_back({{"name", "pit"},
                             {"position", {x + w / 2.0f, (top - PitDepth) / 2.0f}},
                             {"components",
                              {{{"type", "SpriteRenderer"},
                                {"sprite", sprite},
                                {"drawMode", 1},
                                {"size", {static_cast<float>(w), static_cast<float>(top + PitDepth)}},
                                {"sortingLayer", "Background"},
                                {"orderInLayer", PitFillOrder}}}}});
        }
        x = end;
    }
    return fills;
}

// What the pieces of one map share while it is read: its size, its tiles and its objects' names.
struct MapInfo {
    std::filesystem::path file;
    int width = 0, height = 0;
    float tw = 0, th = 0; // pixels of one tile
    std::vector<Tileset> tilesets;
    // Objects keep the names the designer gave them (the game reads some names, and two objects may
    // share one); references between them go by Tiled's object id instead.
    std::map<int, std::string> nameOfId;
    std::set<int> ids;

    const TileInfo* TileFor(std::uint32_t gid) const {
        static const TileInfo plain{};
        for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
            if (gid >= it->firstGid && gid < it->firstGid + it->count) {
                auto t = it->tiles.find(gid - it->firstGid);
                return t == it->tiles.end() ? &plain : &t->second;
            }
        }
        return nullptr;
    }
};

std::string IdOf(int id) {
    return "tiled" + std::to_string(id);
}

// The map's kind, size and tilesets.
MapInfo ReadHeader(const json& map, const std::filesystem::path& mapFile) {
    if (!map.is_object() || map.value("type", std::string{}) != "map") {
        Fail(mapFile, "not a Tiled map (\"type\" must be \"map\")");
    }
    if (map.value("orientation", std::string("orthogonal")) != "orthogonal" || map.value("infinite", false)) {
        Fail(mapFile, "only finite orthogonal maps are supported");
    }
    // Read as doubles and range-checked before any cast: a number past 32 bits must not wrap into range.
    std::map<std::string, int> header;
    for (const char* key : {"width", "height", "tilewidth", "tileheight"}) {
        std::optional<int> value = map.contains(key) && map[key].is_number_integer()
                                       ? WholeNumber(map[key].get<double>(), 1, MaxMapSide)
                                       : std::nullopt;
        if (!value) {
            Fail(mapFile, std::string("\"") + key + "\" must be a whole number from 1 to " +
                              std::to_string(MaxMapSide));
        }
        header[key] = *value;
    }
    MapInfo info;
    info.file = mapFile;
    info.width = header["width"];
    info.height = header["height"];
    if (static_cast<long long>(info.width) * info.height > MaxMapCells) {
        Fail(mapFile, "the map has more than " + std::to_string(MaxMapCells) + " tiles (width × height)");
    }
    info.tw = static_cast<float>(header["tilewidth"]);
    info.th = static_cast<float>(header["tileheight"]);
    if (auto ts = map.find("tilesets"); ts != map.end() && ts->is_array()) {
        for (const auto& ref : *ts) {
            info.tilesets.push_back(LoadTileset(ref, mapFile));
        }
    }
    return info;
}

// The map's own properties: templates every scene of it copies, and layer pairs that never collide.
void ReadMapProperties(const json& map, const std::filesystem::path& mapFile, json& objects, json& doc) {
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
}

// A first pass over the object layers: every object's id and name, so references may point forward.
void IndexObjects(const json& layers, MapInfo& info) {
    const std::filesystem::path& mapFile = info.file;
    std::size_t objectCount = 0;
    for (const auto& layer : layers) {
        if (!layer.is_object()) {
            Fail(mapFile, "each layer must be a JSON object");
        }
        const std::string where = "layer '" + Text(layer, "name", "layer", mapFile, "a layer") + "'";
        if (Text(layer, "type", {}, mapFile, where) != "objectgroup" || !layer.contains("objects")) {
            continue;
        }
        if (!layer["objects"].is_array()) {
            Fail(mapFile, where + ": \"objects\" must be a list");
        }
        objectCount += layer["objects"].size();
        if (objectCount > MaxObjects) {
            Fail(mapFile, "the map holds more than " + std::to_string(MaxObjects) + " objects");
        }
        for (const auto& o : layer["objects"]) {
            if (!o.is_object()) {
                Fail(mapFile, where + ": each object must be a JSON object");
            }
            std::string base = Text(o, "name", {}, mapFile, where + ": an object");
            const std::string objectWhere = "object '" + base + "'";
            if (base.empty()) {
                base =
                    Text(o, "class", Text(o, "type", "object", mapFile, objectWhere), mapFile, objectWhere);
            }
            const int id = ObjectId(o, mapFile, objectWhere);
            info.nameOfId[id] = base;
            info.ids.insert(id);
        }
    }
}

// The terrain's running counts over all tile layers of one map.
struct TerrainTally {
    int layers = 0;
    int tileRuns = 0;
    std::vector<std::uint8_t> anySolid; // a cell solid in any layer
};

// One child per outline of a layer's solid cells, each with a looped chain collider along it.
json OutlineChains(const std::vector<std::uint8_t>& solid, int width, int height,
                   const std::string& layerName, const std::string& tag, int physicsLayer) {
    json children = json::array();
    int loopIndex = 0;
    for (const auto& loop : Outlines(solid, width, height)) {
        json points = json::array();
        // Reversed, so the loop runs counter-clockwise once y points up; the edge of a hollow
        // inside the terrain then runs clockwise, and is marked a hole.
        long long twiceArea = 0;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const auto& a = loop[i];
            const auto& b = loop[(i + 1) % loop.size()];
            twiceArea +=
                static_cast<long long>(a.first) * b.second - static_cast<long long>(b.first) * a.second;
        }
        for (auto it = loop.rbegin(); it != loop.rend(); ++it) {
            points.push_back({static_cast<float>(it->first), static_cast<float>(height - it->second)});
        }
        json chain = {{"type", "ChainCollider"}, {"points", points}, {"loop", true}};
        // In Tiled's y-down grid an outer outline (solid on its left) has a negative area.
        if (twiceArea > 0) {
            chain["hole"] = true;
        }
        children.push_back({{"name", layerName + " outline " + std::to_string(++loopIndex)},
                            {"tag", tag},
                            {"layer", physicsLayer},
                            {"components", {chain}}});
    }
    return children;
}

// One tile layer: a root object with a chain collider along each outline of its solid cells and one
// tiled sprite per run of equal tiles in a row.
json ImportTileLayer(const json& layer, const std::string& layerName, const MapInfo& info,
                     TerrainTally& tally) {
    const std::filesystem::path& mapFile = info.file;
    const int width = info.width, height = info.height;
    auto data = layer.find("data");
    if (data == layer.end() || !data->is_array() ||
        data->size() != static_cast<std::size_t>(width * height)) {
        Fail(mapFile, "layer '" + layerName + "': \"data\" must list width × height tile ids (CSV format)");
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
        std::optional<int> n = WholeNumber(p->get<double>(), 0, 31);
        if (!n) {
            Fail(mapFile, "layer '" + layerName + "': property 'layer' must be from 0 to 31");
        }
        physicsLayer = *n;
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
            if (!cell.is_number_unsigned() || cell.get<std::uint64_t>() > 0xFFFFFFFFu) {
                Fail(mapFile, "layer '" + layerName + "': tile ids must be whole numbers of 32 bits");
            }
            std::uint32_t gid = cell.get<std::uint32_t>() & ~FlipFlags;
            if (gid == 0) {
                ++x;
                continue;
            }
            const TileInfo* tile = info.TileFor(gid);
            if (!tile) {
                Fail(mapFile, "layer '" + layerName + "': tile id " + std::to_string(gid) +
                                  " is in no tileset (missing tileset?)");
            }
            if (++tally.tileRuns > MaxTileRuns) {
                Fail(mapFile, "layer '" + layerName + "': more than " + std::to_string(MaxTileRuns) +
                                  " runs of tiles in the map's rows");
            }
            int run = 1;
            while (x + run < width) {
                const json& next = (*data)[static_cast<std::size_t>(y * width + x + run)];
                if (!next.is_number_unsigned() ||
                    (next.get<std::uint64_t>() & ~std::uint64_t{FlipFlags}) != gid) {
                    break;
                }
                ++run;
            }
            for (int i = 0; i < run; ++i) {
                solid[static_cast<std::size_t>(y * width + x + i)] = (layerSolid && tile->solid) ? 1 : 0;
            }
            if (!tile->sprite.empty()) {
                tiles.push_back({{"name", "tiles"},
                                 {"position", {x + run / 2.0f, height - y - 0.5f}},
                                 {"components",
                                  {{{"type", "SpriteRenderer"},
                                    {"sprite", tile->sprite},
                                    {"drawMode", 1},
                                    {"size", {static_cast<float>(run), 1.0f}},
                                    {"sortingLayer", sorting}}}}});
            }
            x += run;
        }
    }
    for (std::size_t i = 0; i < solid.size(); ++i) {
        tally.anySolid[i] |= solid[i];
    }
    if (OutlineEdges(solid, width, height) > MaxOutlineEdges) {
        Fail(mapFile, "layer '" + layerName + "': the terrain's outlines have more than " +
                          std::to_string(MaxOutlineEdges) + " tile edges");
    }
    json children = OutlineChains(solid, width, height, layerName, tag, physicsLayer);
    json root = {{"name", tally.layers++ == 0 ? layerName : layerName + " " + std::to_string(tally.layers)},
                 {"tag", tag},
                 {"layer", physicsLayer},
                 {"children", json::array()}};
    for (auto& c : children) {
        root["children"].push_back(std::move(c));
    }
    for (auto& t : tiles) {
        root["children"].push_back(std::move(t));
    }
    return root;
}

// An object's custom properties: into `obj` directly (name, tag, layer, active), into its component
// fields ("Comp.field", "Comp.field[N]" and class properties), or the "turned" half turn.
void ReadProperties(const json& o, const std::string& name, const MapInfo& info, json& obj, bool& turned) {
    const std::filesystem::path& mapFile = info.file;
    const std::string where = "object '" + name + "'";
    json fields = json::object();
    std::map<std::string, std::map<int, json>> lists; // "Comp.field" → index → value
    const json properties = o.value("properties", json::array());
    if (!properties.is_array()) {
        Fail(mapFile, where + ": \"properties\" must be a list");
    }
    for (const auto& p : properties) {
        if (!p.is_object()) {
            Fail(mapFile, where + ": each property must be a JSON object");
        }
        std::string pname = Text(p, "name", {}, mapFile, where + ": a property");
        std::string ptype = Text(p, "type", "string", mapFile, where + ": property '" + pname + "'");
        json value = p.value("value", json());
        if (ptype == "object") {
            std::optional<int> target = value.is_number_integer()
                                            ? WholeNumber(value.get<double>(), 0, MaxObjectId)
                                            : std::optional<int>(0);
            if (!target) {
                Fail(mapFile, where + ": property '" + pname + "' must be an object id");
            }
            if (*target != 0 && !info.ids.count(*target)) {
                Fail(mapFile, "object '" + name + "': property '" + pname + "' refers to object " +
                                  std::to_string(*target) + ", which the map does not hold");
            }
            value = *target == 0 ? json(nullptr) : json("#" + IdOf(*target));
        } else if (ptype == "color" && value.is_string()) {
            value = ColourFromTiled(value.get<std::string>());
        }
        if (ptype == "class") {
            std::string component = Text(p, "propertytype", {}, mapFile, where);
            if (component.empty() || !value.is_object()) {
                Fail(mapFile, "object '" + name + "': class property '" + pname + "' needs a component type");
            }
            for (auto it = value.begin(); it != value.end(); ++it) {
                fields[component][it.key()] = it.value();
            }
            continue;
        }
        if (pname == "turned") {
            if (!value.is_boolean()) {
                Fail(mapFile, where + ": property 'turned' must be a bool");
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
                if (index < 0 || index >= MaxListIndex) {
                    throw std::out_of_range("list index");
                }
            } catch (const std::exception&) {
                Fail(mapFile, "object '" + name + "': property '" + pname + "' has a bad list index");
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
}

// One object of an object layer: a copy of the template its class names, placed, turned and set up.
json ImportObject(const json& o, const std::string& layerName, const MapInfo& info) {
    const std::filesystem::path& mapFile = info.file;
    int id = o.contains("id") ? o["id"].get<int>() : 0; // checked by IndexObjects
    auto named = info.nameOfId.find(id);
    std::string name = named != info.nameOfId.end() ? named->second : std::string{};
    const std::string where = "object '" + name + "'";
    std::string cls = Text(o, "class", Text(o, "type", {}, mapFile, where), mapFile, where);
    if (cls.empty()) {
        Fail(mapFile, "layer '" + layerName + "': object '" + name + "' has no class (the template to copy)");
    }
    float x = Real(o, "x", mapFile, where), y = Real(o, "y", mapFile, where),
          w = Real(o, "width", mapFile, where), h = Real(o, "height", mapFile, where);
    // Tile objects hang up from their bottom-left corner; rectangles down from their top-left.
    float cy = o.contains("gid") ? y - h / 2 : y + h / 2;
    json obj = {{"name", name},
                {"id", IdOf(id)},
                {"template", cls},
                {"position", {(x + w / 2) / info.tw, info.height - cy / info.th}}};
    if (float r = Real(o, "rotation", mapFile, where); r != 0) {
        obj["rotation"] = -r;
    }
    if (o.contains("visible") && o["visible"].is_boolean() && !o["visible"].get<bool>()) {
        obj["active"] = false;
    }
    bool turned = false;
    ReadProperties(o, name, info, obj, turned);
    std::uint32_t flips = 0;
    if (auto gid = o.find("gid"); gid != o.end()) {
        if (!gid->is_number_unsigned() || gid->get<std::uint64_t>() > 0xFFFFFFFFu) {
            Fail(mapFile, where + ": \"gid\" must be a tile id of 32 bits");
        }
        flips = gid->get<std::uint32_t>();
    }
    // The property and the flip are each a half turn: together they cancel.
    const bool across = turned != ((flips & FlippedAcross) != 0);
    const bool upDown = (flips & FlippedUpDown) != 0;
    if (across || upDown) {
        obj["rotation"] = PlacedRotation(obj.value("rotation", 0.0f), across, upDown);
    }
    return obj;
}

json ImportMap(const std::filesystem::path& mapFile) {
    json map = ReadJson(mapFile, "map");
    MapInfo info = ReadHeader(map, mapFile);

    json objects = json::array();
    json doc = {{"objects", json::array()}};
    ReadMapProperties(map, mapFile, objects, doc);

    auto layers = map.find("layers");
    if (layers == map.end() || !layers->is_array()) {
        Fail(mapFile, "a map needs \"layers\"");
    }
    IndexObjects(*layers, info);

    TerrainTally tally;
    tally.anySolid.assign(static_cast<std::size_t>(info.width * info.height), 0);
    for (const auto& layer : *layers) {
        std::string type = layer.value("type", std::string{});
        std::string layerName = layer.value("name", std::string("layer"));
        if (type == "tilelayer") {
            objects.push_back(ImportTileLayer(layer, layerName, info, tally));
        } else if (type == "objectgroup") {
            for (const auto& o : layer.value("objects", json::array())) {
                objects.push_back(ImportObject(o, layerName, info));
            }
        }
    }
    std::string pitSprite;
    for (const Tileset& ts : info.tilesets) {
        if (pitSprite.empty()) {
            pitSprite = ts.pitSprite;
        }
    }
    if (!pitSprite.empty() && tally.layers > 0) {
        // Last, so the objects before keep their places in the scene.
        objects.push_back(
            {{"name", "Pits"}, {"children", PitFills(tally.anySolid, info.width, info.height, pitSprite)}});
    }
    doc["objects"] = std::move(objects);
    doc["source"] = {{"width", info.width}, {"height", info.height}};
    return doc;
}

} // namespace

// Reads such as value() and get() throw the JSON library's own exceptions on a value of the wrong
// kind. They are turned into std::runtime_error here, so callers get one type of error that names
// the map; errors raised by Fail pass through unchanged.
json TiledImporter::Import(const std::filesystem::path& mapFile) {
    try {
        return ImportMap(mapFile);
    } catch (const json::exception& e) {
        // A value of a kind the reads above did not expect: still an error about this file.
        Fail(mapFile, std::string("unexpected value: ") + e.what());
    }
}

} // namespace engine
