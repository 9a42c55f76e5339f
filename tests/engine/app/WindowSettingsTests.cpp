/*
 * Checks what the player's settings look like after being stored and read back. The window tests
 * start several engines one after another on one data folder, each standing for a run of the
 * program, and send them SDL events for resizing and key presses. The store test goes without an
 * engine and writes values straight into a store, to see how loading limits them and what saving
 * writes.
 */
#include "../../TempFolder.hpp"

#include "engine/app/Engine.hpp"
#include "engine/store/PlayerSettings.hpp"
#include "engine/store/ProgressStore.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

SDL_Event KeyDown(SDL_Scancode code, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Resized(int width, int height) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    return e;
}

// Each engine is one run of the program on the same data folder.
class WindowSettings : public ::testing::Test {
protected:
    // The folder belongs to the fixture and not to the engine, so what one run stores is there for
    // the next.
    std::unique_ptr<Engine> Run() {
        EngineOptions o;
        o.headless = true;
        o.dataDir = folder.Path();
        auto e = std::make_unique<Engine>(o);
        e->Context().log.SetEchoLevel(Log::Level::Error);
        return e;
    }
    TempFolder folder{"window-settings"};
};

// The braces end each run: an engine is destroyed before the next one opens the same store.
TEST_F(WindowSettings, TheWindowedSizeAndFullScreenAreKeptForTheNextRun) {
    {
        auto first = Run();
        first->HandleEvent(Resized(1000, 600));
        first->HandleEvent(Resized(1100, 640)); // a drag: the last size counts
        first->RunFrame();
    }
    {
        auto second = Run();
        PlayerSettings s = PlayerSettings::Load(second->Store());
        EXPECT_EQ(s.windowWidth, 1100);
        EXPECT_EQ(s.windowHeight, 640);
        EXPECT_FALSE(s.fullscreen);
        // No frame is run after this, so the change has to be stored by the event itself or when
        // the engine shuts down.
        second->HandleEvent(KeyDown(SDL_SCANCODE_F11));
        // Going full screen reports the desktop's size; that is not the window to come back to.
        second->HandleEvent(Resized(2560, 1440));
    }
    {
        auto third = Run();
        PlayerSettings s = PlayerSettings::Load(third->Store());
        EXPECT_TRUE(s.fullscreen);
        // Still the windowed width from the first run, not the 2560 reported in full screen.
        EXPECT_EQ(s.windowWidth, 1100);
        third->HandleEvent(KeyDown(SDL_SCANCODE_RETURN, KMOD_RALT));
        // Read in the same run, right after the key, so the toggle has to reach the store at once.
        EXPECT_FALSE(PlayerSettings::Load(third->Store()).fullscreen) << "Alt+Enter toggles back";
    }
}

TEST(PlayerSettingsStore, ValuesOutsideTheirRangeReadAsTheNearestInside) {
    TempFolder folder("player-settings");
    Log log;
    log.SetEchoLevel(Log::Level::Error);
    auto store = ProgressStore::Open(folder.Path(), log);
    // Nothing has been stored yet, so these are the defaults.
    PlayerSettings fresh = PlayerSettings::Load(*store);
    EXPECT_EQ(fresh.soundVolume, 100);
    EXPECT_EQ(fresh.touchSize, 100);
    EXPECT_EQ(fresh.touchOpacity, 50);
    EXPECT_EQ(fresh.windowWidth, 1280);
    EXPECT_FALSE(fresh.leftHanded);

    store->SetInt(PlayerSettings::SoundVolumeKey, -20);
    store->SetInt(PlayerSettings::MusicVolumeKey, 250);
    store->SetInt(PlayerSettings::TouchSizeKey, 0);
    // Far out of range, but still within a 32-bit int, so it is the range that limits it and not
    // an overflow.
    store->SetInt(PlayerSettings::WindowWidthKey, 2000000000);
    store->SetInt(PlayerSettings::WindowHeightKey, -1);
    store->SetInt(PlayerSettings::LeftHandedKey, 7); // a flag is set by exactly 1
    PlayerSettings s = PlayerSettings::Load(*store);
    EXPECT_EQ(s.soundVolume, 0);
    EXPECT_EQ(s.musicVolume, 100);
    EXPECT_EQ(s.touchSize, PlayerSettings::TouchSizeRange.low);
    EXPECT_EQ(s.windowWidth, PlayerSettings::WindowWidthRange.high);
    EXPECT_EQ(s.windowHeight, PlayerSettings::WindowHeightRange.low);
    EXPECT_FALSE(s.leftHanded);

    store->SetInt("Mute", 1);
    store->SetInt("Coin", 5);
    s.Save(*store);
    // The store now holds the settings' keys as well, and those are told apart by their prefix.
    // The two others must keep the values just set.
    for (const auto& [key, value] : store->All()) {
        if (!key.starts_with("Settings.")) {
            EXPECT_EQ(value, key == "Mute" ? 1 : 5)
                << key << ": saving settings leaves the game's keys alone";
        }
    }
    // The -20 stored earlier has been replaced by the limited value.
    EXPECT_EQ(store->GetInt(PlayerSettings::SoundVolumeKey), 0) << "saved as read, inside its range";
}

} // namespace
