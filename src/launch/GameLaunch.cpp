#include "launch/GameLaunch.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/GameComponents.hpp"
#include "game/dev/DevScreenshots.hpp"
#include "game/level/GameController.hpp"
#include "game/menus/PurchaseCredit.hpp"
#include "launch/LevelTrace.hpp"

#include <cctype>
#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

namespace game {

namespace {

constexpr std::int64_t DemoTailFrames = 600;  // frames (10 s) a demo runs on after its last entry
constexpr std::int64_t PressSettleFrames = 2; // frames a scripted button press takes to be released

// "Level7" / "level7" → 7, "LevelBoss2" / "levelBoss2" → −2; anything else is not a level.
std::optional<int> LevelNumberOf(std::string_view scene) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return out;
    };
    std::string name = lower(scene);
    int sign = 1;
    std::string_view rest;
    if (name.rfind("levelboss", 0) == 0) {
        sign = -1;
        rest = std::string_view(name).substr(9);
    } else if (name.rfind("level", 0) == 0 && name != "levelmanager") {
        rest = std::string_view(name).substr(5);
    } else {
        return std::nullopt;
    }
    int n = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    if (ec != std::errc{} || end != rest.data() + rest.size() || n <= 0) {
        return std::nullopt;
    }
    return sign * n;
}

bool MenuShown(engine::GameObject* menu) {
    return menu && menu->ActiveInHierarchy();
}

} // namespace

void PauseOnFocusLoss(engine::Engine& engine) {
    engine::Scene* scene = engine.ActiveScene();
    GameController* flow = scene ? scene->FindObjectOfType<GameController>() : nullptr;
    // A window is shown, hidden and shown again while it opens; a level whose controller has not yet
    // started is not in play, so that flicker must not open the pause menu over the first frame.
    if (!flow || GameController::instance != flow || flow->isGameOver ||
        engine.Context().time.timeScale == 0 || MenuShown(flow->pauseMenu) || MenuShown(flow->winGameMenu) ||
        MenuShown(flow->gameOverMenu)) {
        return;
    }
    flow->Pause();
}

void StartDevScreenshots(engine::Engine& engine, const std::string& folder) {
    engine::Scene* scene = engine.ActiveScene();
    if (!scene) {
        return;
    }
    engine::GameObject& holder = scene->CreateObject("Dev Screenshots");
    holder.AddComponent<DevScreenshots>()->folder = folder;
    engine.Scenes().DontDestroyOnLoad(holder);
}

void ConfigureLauncher(engine::Launcher::Hooks& hooks) {
    hooks.firstScene = "Home";
    // Bought coins are credited by one handler that lives as long as the purchase service.
    hooks.onStart = [](engine::Engine& engine) { PurchaseCredit::Install(engine.Context()); };
    hooks.beforeFirstScene = [](engine::Engine& engine, const std::string& scene) {
        // A level started from the command line knows its number, as the level map's play button does.
        if (auto level = LevelNumberOf(scene)) {
            engine.Store().SetInt("CurrentLevel", *level);
        }
    };
    // A level reads the shots in hand from the store when it starts.
    hooks.recordedStoreKeys = {"Bullet"};
    hooks.afterFirstScene = [](engine::Engine& engine, const engine::CommandLine& cmd) {
        std::shared_ptr<LevelTrace> trace;
        if (!cmd.trace.empty()) {
            trace = std::make_shared<LevelTrace>(cmd.trace);
            if (!trace->Ok()) {
                std::cerr << "fernhop: cannot write the trace " << cmd.trace << "\n";
                trace.reset();
            }
        }
        engine.onFocusLost = PauseOnFocusLoss;
        if (!cmd.devScreenshots.empty()) {
            StartDevScreenshots(engine, cmd.devScreenshots);
        }
        std::int64_t demoStart = engine.Frame();
        std::int64_t demoLast = -1;
        std::int64_t demoEnd = -1;
        bool levelDemo = false;
        if (const engine::InputScript* demo = engine.Replaying()) {
            demoLast = demo->lastFrame();
            demoEnd = demoStart + demoLast + DemoTailFrames;
            levelDemo = demo->levelHash().has_value();
        }
        engine.onFrameEnd = [trace, demoStart, demoLast, demoEnd, levelDemo](engine::Engine& e) {
            if (trace) {
                trace->WriteFrame(e);
            }
            if (demoEnd < 0) {
                return;
            }
            // A level's demo (recorded on its level, so it names the level's hash) ends at the victory
            // or game-over menu, or a while after its last entry, whichever comes first. Any other
            // input file may go on to press that menu's buttons, so a menu ends it only once it has
            // nothing left to press.
            bool entriesLeft = !levelDemo && e.Frame() - demoStart <= demoLast + PressSettleFrames;
            engine::Scene* scene = e.ActiveScene();
            GameController* flow = scene ? scene->FindObjectOfType<GameController>(true) : nullptr;
            if ((!entriesLeft && flow && (MenuShown(flow->winGameMenu) || MenuShown(flow->gameOverMenu))) ||
                e.Frame() >= demoEnd) {
                e.Quit();
            }
        };
    };
}

} // namespace game
