/*
 * Tests two development aids by running a headless game frame by frame: the timed screenshots and
 * the camera shake. The screenshot tests start the aid on a folder, find its component in the
 * active scene, then compare its own count and enabled state with the PNG files on disk. The shake
 * test follows a camera's position during and after a shake.
 */
#include "../HeadlessGame.hpp"

#include "engine/core/Scene.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/dev/CameraShake.hpp"
#include "game/dev/DevScreenshots.hpp"
#include "launch/GameLaunch.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// A folder that does not exist counts as 0; iterating over it directly would throw.
int PngsIn(const std::filesystem::path& folder) {
    int n = 0;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            n += e.path().extension() == ".png" ? 1 : 0;
        }
    }
    return n;
}

TEST(DevScreenshots, SavesANumberedPictureEveryTwoSecondsOfRealTimeUpToTheCap) {
    HeadlessGame game("devshots", 3, {}, true);
    game.engine->NewScene("Plain"); // little to draw, so the test stays quick
    std::filesystem::path folder = game.dataDir / "shots";
    game::StartDevScreenshots(*game.engine, folder.string());
    auto* shots = game.engine->Scenes().Active()->FindObjectOfType<game::DevScreenshots>();
    ASSERT_NE(shots, nullptr);
    shots->maxShots = 3;
    game.engine->Context().time.timeScale = 0; // a paused game still gets its pictures
    // 245 frames at 60 a second are just over 4 seconds, enough for the pictures at 2 and 4
    // seconds but not for a third.
    game.Frames(60 * 4 + 5);
    EXPECT_EQ(shots->Taken(), 2);
    EXPECT_TRUE(std::filesystem::exists(folder / "shot_00001.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "shot_00002.png"));
    game.engine->Context().time.timeScale = 1;
    game.engine->NewScene("Other");
    // Another 130 frames bring the total to 375, or 6.25 seconds, past the third picture at 6.
    // That reaches maxShots, so the component must be disabled, and the pointer from the first
    // scene is still used to check it.
    game.Frames(60 * 2 + 10);
    EXPECT_EQ(PngsIn(folder), 3) << "it goes on across a scene change and stops at the cap";
    EXPECT_FALSE(shots->Enabled());
}

TEST(DevScreenshots, AFailedCaptureStopsItWithALogLine) {
    HeadlessGame game("devfail", 3); // nothing is drawn, so nothing can be captured
    ASSERT_TRUE(game.engine->LoadScene("Home").empty());
    game::StartDevScreenshots(*game.engine, (game.dataDir / "shots").string());
    auto* shots = game.engine->Scenes().Active()->FindObjectOfType<game::DevScreenshots>();
    // Five seconds would be time for two pictures, so a count of 0 shows that capturing failed and
    // not that none was due.
    game.Frames(60 * 5);
    EXPECT_EQ(shots->Taken(), 0);
    EXPECT_FALSE(shots->Enabled());
    EXPECT_EQ(PngsIn(game.dataDir / "shots"), 0);
}

TEST(DevCameraShake, ShakesAboutItsPlaceAndSettlesBackThere) {
    HeadlessGame game("shake", 3);
    engine::GameObject& camera = game.engine->NewScene("Shake").CreateObject("Camera");
    camera.GetTransform().SetLocalPosition({2, 3, -10});
    auto* shake = camera.AddComponent<game::CameraShake>();
    game.Frames(1);
    // The shake lasts 0.5 seconds and moves the camera by at most 0.4 on each axis. The 20 frames
    // watched below take about 0.33 seconds, so they all fall within it.
    shake->Shake(0.5f, 0.4f);
    float furthest = 0;
    for (int i = 0; i < 20; ++i) {
        game.Frames(1);
        engine::Vec3 p = camera.GetTransform().LocalPosition();
        EXPECT_LE(std::abs(p.x - 2), 0.4f);
        EXPECT_LE(std::abs(p.y - 3), 0.4f);
        EXPECT_FLOAT_EQ(p.z, -10);
        furthest = std::max(furthest, std::abs(p.x - 2) + std::abs(p.y - 3));
    }
    // A camera that stood still would also pass the limits above; this proves it moved.
    EXPECT_GT(furthest, 0.01f);
    game.Seconds(0.5);
    EXPECT_FALSE(shake->Shaking());
    EXPECT_EQ(camera.GetTransform().LocalPosition(), (engine::Vec3{2, 3, -10}));
}

} // namespace
