#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class UiText;
} // namespace engine

namespace game {

class LoadingScreen;

// Stands in for the level map until it is built: keeps the map's start-up writes to the progress
// store and plays the furthest unlocked level that ships, the way the map's play button would.
class MapPlaceholder : public engine::Component {
public:
    FERNHOP_COMPONENT(MapPlaceholder)

    LoadingScreen* loadingScreen = nullptr;
    // Names the level the play button starts, so the map never promises one level and plays another.
    engine::UiText* playLabel = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Start() override;

    // The level the play button starts: the highest unlocked one whose scene exists.
    int LatestLevel() const;
    void PlayLatest();
    void PlayLevel(int level);
};

} // namespace game
