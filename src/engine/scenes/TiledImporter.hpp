#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>

namespace engine {

// Turns a Tiled map (.tmj with its .tsj tilesets) into a scene document.
//
// Tile layers are terrain: runs of the same tile become one tiled sprite each, and the outline of each
// solid region becomes a chain-shape loop on an object tagged "wall" (never one box per tile, which
// would make bodies catch on the seams). A tile is solid unless its tileset says "solid": false;
// its picture is the atlas sprite named by the tile's "sprite" property. Layer properties "tag",
// "layer", "sortingLayer" and "solid" change the defaults ("wall", 0, "Ground", true).
//
// Object layers hold everything else: an object's class names a template, its position is the middle
// of its rectangle (or its point) in world units (one tile = one unit, y up), and its custom
// properties set the template's public fields: a property "Component.field" or a class-typed
// property whose type is the component's name sets that component's field; "name", "tag",
// "layer" and "active" set the object itself. Object-typed properties refer to other objects of
// the map (by Tiled's object id, so objects keep their names even when two share one); properties
// named "field[0]", "field[1]"... make a list. An object placed turned (a bool property "turned",
// or a tile object flipped left to right) gets a half turn about the vertical axis, so an enemy
// starts walking the other way; a tile object flipped upside down a half turn about the horizontal
// axis.
//
// A pit (a run of columns open at the map's bottom row) gets a dark fill behind it when a tileset
// names the sprite in its property "pitSprite": from below the map up to the lower ground beside the
// pit, in the "Background" sorting layer over the backdrop, so a gap never looks like ground.
//
// Map properties: "templates" (comma-separated templates every scene of this kind holds, such as
// the level rig) and "ignoreLayers" ("9:10 10:12", pairs of physics layers that do not meet).
//
// Throws std::runtime_error naming the file (and the layer or object) on a map it cannot read.
class TiledImporter {
public:
    static nlohmann::json Import(const std::filesystem::path& mapFile);
};

} // namespace engine
