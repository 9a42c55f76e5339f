#include "Playthrough.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/Sha256.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scenes/SceneRegistry.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/GameComponents.hpp"
#include "game/bosses/Boss1.hpp"
#include "game/bosses/Boss2.hpp"
#include "game/bosses/Boss3.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/player/PlayerController.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>

namespace route {

namespace {

// A menu the scene does not have counts as not shown.
bool Shown(const engine::GameObject* menu) {
    return menu && menu->ActiveInHierarchy();
}

// The objects a sample reads, found again whenever the active scene changes.
struct Watched {
    engine::Scene* scene = nullptr;
    game::PlayerController* hero = nullptr;
    game::GameController* flow = nullptr;
    game::GameDataController* data = nullptr;
    struct Boss {
        // Points at the boss's own field, so each sample reads the current value without looking
        // up the component again.
        const int* blood;
        const engine::GameObject* object;
    };
    std::vector<Boss> bosses;
};

// Adds to the list, so that calls for different boss types collect into one.
template <class Boss> void WatchBosses(engine::Scene& scene, std::vector<Watched::Boss>& bosses) {
    for (const auto& o : scene.Objects()) {
        if (const auto* boss = o->GetComponent<Boss>()) {
            bosses.push_back({&boss->blood, o.get()});
        }
    }
}

Sample Take(engine::Engine& engine, Watched& watched) {
    engine::Scene* scene = engine.ActiveScene();
    // The stored pointers belong to the old scene's objects, so all of them are dropped before
    // anything is read.
    if (scene != watched.scene) {
        watched = {scene, nullptr, nullptr, nullptr, {}};
    }
    // Once the hero is found, the searches are not repeated until the scene changes; a sample then
    // costs only reads.
    if (scene && !watched.hero) {
        watched.hero = scene->FindObjectOfType<game::PlayerController>(true);
        watched.flow = scene->FindObjectOfType<game::GameController>(true);
        watched.data = scene->FindObjectOfType<game::GameDataController>(true);
        // Bosses stay in the scene until it ends, apart from boss 1, which only goes once beaten.
        WatchBosses<game::Boss1>(*scene, watched.bosses);
        WatchBosses<game::Boss2>(*scene, watched.bosses);
        WatchBosses<game::Boss3>(*scene, watched.bosses);
    }
    Sample s;
    s.frame = engine.Frame();
    if (game::PlayerController* hero = watched.hero) {
        engine::Vec3 p = hero->Object().GetTransform().Position();
        s.x = p.x;
        s.y = p.y;
        if (hero->playerRigid) {
            engine::Vec2 v = hero->playerRigid->Velocity();
            s.vx = v.x;
            s.vy = v.y;
        }
        s.ground = hero->isGround;
        s.dead = hero->isDead;
    }
    if (game::GameController* flow = watched.flow) {
        s.hearts = flow->blood;
        s.won = Shown(flow->winGameMenu);
        s.over = Shown(flow->gameOverMenu) || Shown(flow->continueMenu) || flow->isGameOver;
    }
    if (game::GameDataController* data = watched.data) {
        s.stars = data->starsInLevel;
        s.coins = data->coin;
        s.bullets = data->bullet;
    }
    for (const Watched::Boss& boss : watched.bosses) {
        // The sum is still 0 until the first boss with blood left, so bossX is that boss's
        // position. With bloods 0, 5 and 3 it comes from the second, and bossBlood ends at 8.
        // Negative blood adds nothing.
        if (s.bossBlood == 0 && *boss.blood > 0) {
            s.bossX = boss.object->GetTransform().Position().x;
        }
        s.bossBlood += std::max(*boss.blood, 0);
    }
    return s;
}

} // namespace

// A file named in the setup wins over the shipped map of that scene. If neither is there,
// levelFile stays unset and LevelHash gives an empty string.
Playthrough::Playthrough(LevelSetup levelSetup) : setup(std::move(levelSetup)) {
    if (!setup.file.empty()) {
        levelFile = setup.file;
    } else if (auto shipped = engine::EngineOptions::SourceAssets() / "levels" / (setup.scene + ".tmj");
               std::filesystem::exists(shipped)) {
        levelFile = shipped;
    }
    // Thousands of runs each write a fresh store: in memory (where there is a tmpfs) no sync waits for the
    // disk.
    std::error_code ec;
    const std::filesystem::path scratch = std::filesystem::is_directory("/dev/shm", ec)
                                              ? std::filesystem::path("/dev/shm")
                                              : std::filesystem::temp_directory_path();
    std::string pattern = (scratch / "fernhop-route-XXXXXX").string();
    // mkdtemp fills in the X's within the buffer itself, so the string must be writable. The
    // unique name keeps playthroughs that run at the same time out of each other's stores.
    if (char* made = ::mkdtemp(pattern.data())) {
        dataDir = made;
    }
}

Playthrough::~Playthrough() {
    std::error_code ec;
    // The ec form reports a failed removal instead of throwing it out of the destructor.
    std::filesystem::remove_all(dataDir, ec);
}

std::string Playthrough::LevelHash() const {
    return levelFile ? engine::Sha256::HexOfFile(*levelFile) : std::string();
}

Outcome Playthrough::Play(const std::string& inputText, const Run& run) {
    auto script = std::make_shared<engine::InputScript>(engine::InputScript::Parse(inputText, "route"));

    // Each run starts from a store that holds only what the level map writes, as a demo test does.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::filesystem::create_directories(dataDir, ec);

    engine::EngineOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    options.registerComponents = game::RegisterGameComponents;
    options.seed = script->HasSeed() ? script->seed() : setup.seed;
    engine::Engine engine(options);
    engine.Context().log.SetEchoLevel(engine::Log::Level::Error);
    if (!setup.file.empty()) {
        engine.SceneNames().Add(setup.scene, setup.file);
    }
    engine.Store().SetInt("CurrentLevel", setup.number);
    // The values the input states it starts from (the shots in hand), as a replay in the game sets them.
    for (const engine::InputScript::StoreValue& v : script->StoreValues()) {
        engine.Store().SetInt(v.key, v.value);
    }
    auto loadProblems = engine.LoadScene(setup.scene);
    if (problems.empty()) {
        problems = loadProblems;
    }
    engine.ReplayInput(script);

    Outcome outcome;
    Watched watched;
    const std::int64_t start = engine.Frame();
    int hearts = -1;
    while (engine.Frame() - start < run.frames) {
        engine.RunFrame();
        Sample s = Take(engine, watched);
        s.frame = engine.Frame() - start;
        if (hearts < 0) {
            hearts = s.hearts;
        }
        if (run.keepSamples) {
            outcome.samples.push_back(s);
        }
        outcome.last = s;
        while (outcome.waypointsPassed < static_cast<int>(run.via.size())) {
            const Waypoint& w = run.via[static_cast<std::size_t>(outcome.waypointsPassed)];
            if (std::hypot(s.x - w.x, s.y - w.y) > run.reach) {
                break;
            }
            ++outcome.waypointsPassed;
        }
        if (outcome.hurtFrame < 0 && (s.dead || s.over || s.hearts < hearts)) {
            outcome.hurtFrame = s.frame;
            outcome.hurt = s;
            if (run.stopAtHurt) {
                break;
            }
        }
        if (s.won) {
            outcome.wonFrame = s.frame;
            break;
        }
        if (run.stopAtLoss && s.over) {
            break;
        }
    }
    return outcome;
}

} // namespace route
