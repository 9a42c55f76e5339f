#pragma once

#include <string_view>

namespace game {

// Facts every part of the game agrees on, written once. Scenes, templates and stored progress hold
// these numbers and names, so their values never change.
struct GameFacts {
    // Physics layers: the hero's own, and the one he is on while hurt, which enemies pass by.
    static constexpr int HeroLayer = 9;
    static constexpr int HeroHurtLayer = 10;

    // Object tags.
    static constexpr std::string_view HeroTag = "Player";    // the hero while he can be hurt
    static constexpr std::string_view HurtHeroTag = "Bleed"; // the hero while hurt
    static constexpr std::string_view ShotTag = "Bullet";    // the hero's shots
    static constexpr std::string_view KillerTag = "Huc";     // scene objects that kill enemies

    // Sorting layers.
    static constexpr const char* HeroSortingLayer = "Player"; // the hero and what shows on him
};

} // namespace game
