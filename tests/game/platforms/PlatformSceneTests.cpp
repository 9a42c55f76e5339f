#include "game/HeadlessGame.hpp"

#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/platforms/BridgeControl.hpp"
#include "game/platforms/BrigdeController.hpp"
#include "game/platforms/LineRendererControl.hpp"
#include "game/platforms/RedBridgeController.hpp"
#include "game/platforms/RopeChainController.hpp"
#include "game/platforms/RopeController.hpp"
#include "game/platforms/RunnerLevel.hpp"
#include "game/platforms/ScaleControl.hpp"
#include "game/platforms/SpringController.hpp"
#include "game/platforms/SpringJointController.hpp"
#include "game/platforms/Translate.hpp"
#include "game/platforms/TranslateControl.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/RotateControl.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The scene that shows every platform kind, as the level designer copies them from it.
struct PlatformScene : HeadlessGame {
    // The load has to come first: ActiveScene and the search for the hero both depend on the scene
    // it brings in.
    PlatformScene() : HeadlessGame("platform-scene", 3) {
        problems = engine->LoadScene("PlatformTest");
        scene = engine->ActiveScene();
        hero = scene->FindObjectOfType<game::PlayerController>(true);
    }
    template <class T> std::size_t Count() const { return scene->FindObjectsOfType<T>(true).size(); }

    std::vector<std::string> problems;
    game::PlayerController* hero = nullptr;
};

TEST(PlatformScene, PlacesEveryKindAndLoadsCleanly) {
    PlatformScene s;
    // The streamed message is evaluated on failure alone, so front() is called just when the list
    // holds at least one problem.
    ASSERT_TRUE(s.problems.empty()) << s.problems.front();
    ASSERT_NE(s.hero, nullptr);
    EXPECT_GE(s.Count<game::BridgeControl>(), 1u);
    EXPECT_GE(s.Count<game::BrigdeController>(), 3u) << "one sinking platform per theme";
    EXPECT_GE(s.Count<game::RedBridgeController>(), 1u);
    EXPECT_GE(s.Count<game::Translate>(), 1u);
    EXPECT_GE(s.Count<game::TranslateControl>(), 1u);
    // A hanging path platform is a path platform too.
    EXPECT_GE(s.Count<game::RopeChainController>() - s.Count<game::SpringJointController>(), 1u);
    EXPECT_GE(s.Count<game::SpringJointController>(), 2u) << "a moving and a still one";
    EXPECT_GE(s.Count<game::LineRendererControl>(), 1u);
    EXPECT_GE(s.Count<game::RopeController>(), 1u);
    EXPECT_GE(s.Count<game::SpringController>(), 3u);
    EXPECT_GE(s.Count<game::RunnerLevel>(), 1u);
    EXPECT_GE(s.Count<game::RotateControl>(), 2u) << "a spinner and a rocker";
    EXPECT_GE(s.Count<game::ScaleControl>(), 3u);
}

// The spring pad throws the hero high enough to run onto the ledge beside it, 3 units up.
TEST(PlatformScene, SpringPadLiftsTheHeroOntoTheLedge) {
    PlatformScene s;
    engine::GameObject* pad = s.scene->Find("Spring Pad");
    ASSERT_NE(pad, nullptr);
    s.Frames(2);
    const engine::Vec3 at = pad->GetTransform().Position();
    // He starts 1.5 units above the pad and at rest, so he falls onto it and the throw owes
    // nothing to earlier motion.
    s.hero->GetTransform().SetPosition(at + engine::Vec3{0, 1.5f, 0});
    s.hero->playerRigid->SetVelocity({0, 0});
    s.Seconds(0.5);
    // The bound lies a full unit above the height he was dropped from, so falling and resting on
    // the pad cannot meet it.
    ASSERT_GT(s.hero->GetTransform().Position().y, at.y + 2.5f) << "thrown up";
    s.engine->GetInput().SetControl(engine::Control::KeyRight, true);
    s.Seconds(1.2);
    s.engine->GetInput().SetControl(engine::Control::KeyRight, false);
    s.Seconds(0.5);
    EXPECT_NEAR(s.hero->GetTransform().Position().y, at.y + 3, 0.1f) << "standing on the ledge";
    EXPECT_TRUE(s.hero->isGround1);
}

} // namespace
