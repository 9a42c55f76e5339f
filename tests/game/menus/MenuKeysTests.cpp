#include "../HeadlessGame.hpp"

#include "engine/core/Scene.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiSystem.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Home to level 1 and back with no pointer at all: the keyboard and a pad, as an input file holds
// them. Each step is checked at the frame after its press.
class MenuKeys : public ::testing::Test {
protected:
    MenuKeys() : game("menukeys", 1) {}

    void Play(const std::string& text) {
        script = std::make_shared<engine::InputScript>(engine::InputScript::Parse(text, "menu keys"));
        EXPECT_TRUE(game.engine->LoadScene("Home").empty());
        game.engine->ReplayInput(script);
    }
    // Runs to the frame of the input file, counted as its entries are.
    void RunTo(std::int64_t frame) {
        while (game.engine->Frame() < frame) {
            game.Frames(1);
        }
    }
    std::string SceneName() { return game.engine->ActiveScene()->Name(); }
    bool Shown(const std::string& object) {
        engine::GameObject* o = game.engine->ActiveScene()->Find(object, true);
        return o && o->ActiveInHierarchy();
    }
    std::string Focused() {
        const engine::UiButton* b = game.engine->Ui()->Focus().Focused();
        return b ? b->Object().Name() : "";
    }
    double TimeScale() { return game.engine->Context().time.timeScale; }

    HeadlessGame game;
    std::shared_ptr<engine::InputScript> script;
};

TEST_F(MenuKeys, HomeToALevelAndBackByKeysAndPad) {
    Play("fernhop-input 1\n"
         "10 key.enter down\n11 key.enter up\n"     // Home: Play has the focus
         "80 pad.jump down\n81 pad.jump up\n"       // the map: level 1 is where the focus starts
         "90 key.enter down\n91 key.enter up\n"     // the play menu: Play
         "200 key.escape down\n201 key.escape up\n" // the level: pause
         "210 key.escape down\n211 key.escape up\n" // resume
         "220 pad.start down\n221 pad.start up\n"   // pause again, from the pad
         "230 pad.right down\n231 pad.right up\n"   // Resume -> Replay
         "240 pad.right down\n241 pad.right up\n"   // Replay -> Map
         "250 pad.jump down\n251 pad.jump up\n"     // back to the map
         "340 pad.back down\n341 pad.back up\n");   // the map backs out to Home

    RunTo(80);
    ASSERT_EQ(SceneName(), "LevelManager");
    RunTo(90);
    EXPECT_TRUE(Shown("Play Menu"));
    EXPECT_EQ(Focused(), "Play Button") << "the play menu's dim keeps the focus on the panel";
    RunTo(200);
    ASSERT_EQ(SceneName(), "Level1");
    EXPECT_FALSE(Shown("Pause Menu"));
    RunTo(202);
    EXPECT_TRUE(Shown("Pause Menu"));
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(Focused(), "Resume Button");
    RunTo(212);
    EXPECT_FALSE(Shown("Pause Menu")) << "Escape in the pause menu resumes";
    EXPECT_EQ(TimeScale(), 1);
    RunTo(222);
    EXPECT_TRUE(Shown("Pause Menu"));
    RunTo(242);
    EXPECT_EQ(Focused(), "Map Button");
    RunTo(340);
    ASSERT_EQ(SceneName(), "LevelManager");
    RunTo(420);
    EXPECT_EQ(SceneName(), "Home");
}

} // namespace
