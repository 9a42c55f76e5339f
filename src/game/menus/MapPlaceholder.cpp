/*
 * Stands in for a full map with one label and play calls by level number. Start seeds the store
 * and labels the latest playable level. PlayLatest works that level out afresh at the press and
 * hands it to PlayLevel, which records it and loads its scene through the loading screen, or
 * through the scene manager when no loading screen is set.
 */
#include "game/menus/MapPlaceholder.hpp"

#include "engine/scenes/SceneManager.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiText.hpp"
#include "game/level/LoadingScreen.hpp"

#include <string>

namespace game {

namespace {
constexpr int LevelCount = 45;  // ordinary levels
constexpr int StartBullets = 3; // shots at the start of every level played from the map
} // namespace

void MapPlaceholder::Fields(engine::FieldVisitor& v) {
    v.Field("loadingScreen", loadingScreen);
    v.Field("playLabel", playLabel);
}

void MapPlaceholder::Methods(engine::MethodList& m) {
    m.Add("PlayLatest", [this] { PlayLatest(); });
    m.AddInt("PlayLevel", [this](int level) { PlayLevel(level); });
}

void MapPlaceholder::Start() {
    engine::ProgressStore* store = Context().store;
    if (!store) {
        return;
    }
    store->SetInt("Level1", 1);
    store->SetInt("Bullet", StartBullets);
    // Keeps a stored world and writes 1 when there is none, so the key exists afterwards.
    store->SetInt("World", store->GetInt("World", 1));
    if (playLabel) {
        playLabel->text = "LEVEL " + std::to_string(LatestLevel());
    }
}

// Goes through all the levels and keeps the last match, so gaps do not stop it: with 2 and 5
// unlocked but 3 and 4 locked, the answer is 5 if its scene exists. Level 1 is the answer when
// nothing matches or there is no store.
int MapPlaceholder::LatestLevel() const {
    int latest = 1;
    engine::ProgressStore* store = Context().store;
    engine::SceneManager* scenes = Context().scenes;
    for (int n = 2; n <= LevelCount && store; ++n) {
        if (store->GetInt("Level" + std::to_string(n), 0) == 1 &&
            (!scenes || scenes->HasScene("Level" + std::to_string(n)))) {
            latest = n;
        }
    }
    return latest;
}

void MapPlaceholder::PlayLatest() {
    PlayLevel(LatestLevel());
}

void MapPlaceholder::PlayLevel(int level) {
    if (engine::ProgressStore* store = Context().store) {
        store->SetInt("CurrentLevel", level);
    }
    std::string scene = "Level" + std::to_string(level);
    if (loadingScreen) {
        loadingScreen->LoadLevel(scene);
    } else if (Context().scenes) {
        Context().scenes->LoadAsync(scene);
    }
}

} // namespace game
