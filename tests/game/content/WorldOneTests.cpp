#include "TempFolder.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "game/GameComponents.hpp"
#include "game/enemies/BuleMushroomMonster.hpp"
#include "game/enemies/MudMonsterController.hpp"
#include "game/enemies/RollEnemyControl.hpp"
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
#include "game/rules/RotateControl.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int FirstLevel = 7; // the levels that bring the moving platforms and the ground enemies
constexpr int LastLevel = 15; // the end of world 1

// True if the scene has at least one T that also meets the condition. The default condition is an
// empty function, which tests false, so any T will do. T cannot be deduced from the scene, so
// callers have to name it.
template <class T> bool Any(const engine::Scene& scene, const std::function<bool(const T&)>& also = {}) {
    for (const T* c : scene.FindObjectsOfType<T>(true)) {
        if (!also || also(*c)) {
            return true;
        }
    }
    return false;
}

// The name is more than a label for messages: the test strikes kinds off by it. Two entries
// sharing a name would count as one, and finding either would hide the other's absence.
struct Kind {
    const char* name;
    std::function<bool(const engine::Scene&)> placed;
};

// The table is built once, on the first call, and then shared by reference. Three components serve
// two kinds each, told apart by their isNormal flag, so each of those kinds has to be found
// separately. A new kind only needs an entry here.
const std::vector<Kind>& Kinds() {
    using namespace game;
    static const std::vector<Kind> kinds = {
        {"swing", [](const engine::Scene& s) { return Any<BridgeControl>(s); }},
        {"sinking platform", [](const engine::Scene& s) { return Any<BrigdeController>(s); }},
        {"fading platform", [](const engine::Scene& s) { return Any<RedBridgeController>(s); }},
        {"lift", [](const engine::Scene& s) { return Any<Translate>(s); }},
        {"shuttle", [](const engine::Scene& s) { return Any<TranslateControl>(s); }},
        {"path platform", [](const engine::Scene& s) { return Any<RopeChainController>(s); }},
        {"hanging platform",
         [](const engine::Scene& s) {
             // The flag means something different for each component: here false is the platform
             // and true the plank, while for RotateControl true is the rotator and false the
             // rocking plank.
             return Any<SpringJointController>(s, [](auto& c) { return !c.isNormal; });
         }},
        {"hanging plank",
         [](const engine::Scene& s) {
             return Any<SpringJointController>(s, [](auto& c) { return c.isNormal; });
         }},
        {"rope weight", [](const engine::Scene& s) { return Any<LineRendererControl>(s); }},
        {"rope bridge", [](const engine::Scene& s) { return Any<RopeController>(s); }},
        {"spring pad", [](const engine::Scene& s) { return Any<SpringController>(s); }},
        {"drifting cloud", [](const engine::Scene& s) { return Any<RunnerLevel>(s); }},
        {"rotator",
         [](const engine::Scene& s) { return Any<RotateControl>(s, [](auto& c) { return c.isNormal; }); }},
        {"rocking plank",
         [](const engine::Scene& s) { return Any<RotateControl>(s, [](auto& c) { return !c.isNormal; }); }},
        {"stretching platform", [](const engine::Scene& s) { return Any<ScaleControl>(s); }},
        {"blue mushroom", [](const engine::Scene& s) { return Any<BuleMushroomMonster>(s); }},
        {"roller", [](const engine::Scene& s) { return Any<RollEnemyControl>(s); }},
        {"mud walker",
         [](const engine::Scene& s) {
             return Any<MudMonsterController>(s, [](auto& c) { return c.isNormal; });
         }},
        {"mud crawler",
         [](const engine::Scene& s) {
             return Any<MudMonsterController>(s, [](auto& c) { return !c.isNormal; });
         }},
    };
    return kinds;
}

// World 1's second part, taken together, places every moving platform and every ground enemy: a kind
// dropped from the last level that had it shows up here.
TEST(WorldOne, LevelsSevenToFifteenPlaceEveryPlatformKindAndGroundEnemy) {
    // Starting from the full list and removing what is found means a kind that no level places
    // needs no special handling.
    std::set<std::string> missing;
    for (const Kind& kind : Kinds()) {
        missing.insert(kind.name);
    }
    for (int level = FirstLevel; level <= LastLevel; ++level) {
        const std::string name = "Level" + std::to_string(level);
        // A new folder and engine for each level, so nothing carries over from the one before. The
        // folder is declared before the engine and is therefore destroyed after it.
        TempFolder folder("world-one-" + name);
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = folder.Path();
        options.registerComponents = game::RegisterGameComponents;
        engine::Engine engine(options);
        engine.Context().log.SetEchoLevel(engine::Log::Level::Error);
        auto problems = engine.LoadScene(name);
        // A level that fails to load ends the test here, before the final report, which would
        // otherwise name kinds as missing just because their level was not searched.
        ASSERT_TRUE(problems.empty()) << name << ": " << problems.front();
        for (const Kind& kind : Kinds()) {
            if (kind.placed(*engine.ActiveScene())) {
                // Erasing a name that is already gone does nothing, so a kind may appear in
                // several levels.
                missing.erase(kind.name);
            }
        }
    }
    // These failures are not fatal, so one run lists all the missing kinds, in alphabetical order
    // because the set is sorted.
    for (const std::string& kind : missing) {
        ADD_FAILURE() << "no level from " << FirstLevel << " to " << LastLevel << " places a " << kind;
    }
}

} // namespace
