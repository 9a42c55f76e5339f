#pragma once

namespace engine {
class GameObject;
class PlacementCheck;
} // namespace engine

namespace game {

// The level check's rules for the level-end post of a level made from a tile map: no hero gets
// past the post without touching it, and none gets past the map's right end.
//  - The post's trigger covers its whole column: from the ground it stands on (the terrain below its
//    foot is solid down to the map's bottom) to well above the map's top, higher than any jump,
//    double jump or jump from a cling on the highest wall can carry the hero.
//  - The right end is closed: some column of tiles right of the post, before the map's right end,
//    is solid from the post's foot up to the map's top row. A hero who passes the post hurt (he
//    cannot touch it then) stops there and walks back.
class LevelEndCheck {
public:
    static void Check(const engine::GameObject& post, engine::PlacementCheck& check);
};

} // namespace game
