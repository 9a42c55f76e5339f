#include "game/HeadlessGame.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/input/Control.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/bosses/ArenaShape.hpp"
#include "game/bosses/Boss1.hpp"
#include "game/bosses/Boss2.hpp"
#include "game/bosses/Boss2Control.hpp"
#include "game/bosses/Boss3.hpp"
#include "game/bosses/BossLevelManager.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/menus/LevelManager.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float HeroMiddle = 0.42f; // world units from the hero's feet to the middle of his circle

struct Arena {
    const char* scene;
    int number;
    // s before a good player's tenth hit: the first fight lasts half a minute, the last a minute.
    double shortestFight;
};
void PrintTo(const Arena& a, std::ostream* os) {
    *os << a.scene;
}

const Arena Arenas[] = {{"LevelBoss1", -1, 30}, {"LevelBoss2", -2, 30}, {"LevelBoss3", -3, 60}};

bool Shown(const engine::GameObject* o) {
    return o && o->ActiveInHierarchy();
}

// A shipped arena loaded as the map loads it (its number in "CurrentLevel", three bullets in hand).
class ArenaGame : public HeadlessGame {
public:
    explicit ArenaGame(const Arena& a, std::uint64_t seed = 7) : HeadlessGame(a.scene, seed) {
        engine->Store().SetInt(game::GameFacts::CurrentLevelKey, a.number);
        engine->Store().SetInt(game::GameFacts::BulletKey, game::LevelManager::StartBullets);
        const auto problems = engine->LoadScene(a.scene);
        if (!problems.empty()) {
            ADD_FAILURE() << problems.front();
        }
        scene = engine->ActiveScene();
        hero = scene->FindObjectOfType<game::PlayerController>(true);
        flow = scene->FindObjectOfType<game::GameController>(true);
        data = scene->FindObjectOfType<game::GameDataController>(true);
        shape = std::make_unique<game::ArenaShape>(*scene);
    }

    engine::Vec2 Hero() const { return hero->GetTransform().Position().XY(); }
    void Put(engine::Vec2 feet) {
        hero->GetTransform().SetPosition(feet);
        hero->playerRigid->SetVelocity({0, 0});
    }
    void Hold(engine::Control c, bool down) { engine->GetInput().SetControl(c, down); }
    // Feet on whatever ground stands at x: a step or ledge by a wall, or the floor.
    engine::Vec2 OnGround(float x) const {
        constexpr float From = 9.5f; // world y just under the ceiling
        return {x, From - shape->GroundBelow({x, From}, 9) + 0.05f};
    }
    bool Won() const { return Shown(flow->winGameMenu); }
    bool Lost() const { return Shown(flow->gameOverMenu); }
    // Whether the hero's body is in the arena's closed box.
    bool HeroInside() const { return shape->Encloses({Hero().x, Hero().y + HeroMiddle}); }

    engine::Scene* scene = nullptr;
    game::PlayerController* hero = nullptr;
    game::GameController* flow = nullptr;
    game::GameDataController* data = nullptr;
    std::unique_ptr<game::ArenaShape> shape;
};

class BossFight : public ::testing::TestWithParam<Arena> {};

} // namespace

// A hero who never moves loses: the boss's attacks reach his starting spot, and firing ahead once a
// second, as he may from there, does not save him.
TEST_P(BossFight, StandingStillLoses) {
    for (bool firing : {false, true}) {
        ArenaGame game(GetParam());
        ASSERT_NE(game.hero, nullptr);
        const engine::Vec2 start = game.Hero();
        int frame = 0;
        while (!game.Won() && !game.Lost() && game.Now() < 120) {
            if (firing) {
                game.Hold(engine::Control::KeySpace, frame % 60 == 0);
            }
            game.engine->RunFrame();
            ++frame;
        }
        EXPECT_TRUE(game.Lost()) << (firing ? "firing" : "idle") << ": still fighting after " << game.Now()
                                 << " s, standing at x " << start.x;
        EXPECT_FALSE(game.Won()) << (firing ? "firing" : "idle");
    }
}

// Climbing out fails: holding a way and jumping every half second, or every quarter second (double
// jumps and jumps from a cling), from the start, from the foot of each wall and from the middle
// never takes the hero out of the arena's closed box. The boss spares him, so only the walls count.
TEST_P(BossFight, NoClimbLeavesTheArena) {
    ArenaGame probe(GetParam());
    const engine::Vec2 start = probe.Hero();
    for (engine::Vec2 spot : {start, probe.OnGround(4.6f), probe.OnGround(19.4f), probe.OnGround(12)}) {
        for (engine::Control way : {engine::Control::KeyRight, engine::Control::KeyLeft}) {
            for (int period : {30, 15}) {
                ArenaGame game(GetParam());
                game.hero->Spare();
                game.engine->RunFrame();
                game.Put(spot);
                game.Hold(way, true);
                bool inside = true;
                float highest = spot.y;
                for (int frame = 0; frame < 900 && inside; ++frame) {
                    game.Hold(engine::Control::KeyUp, frame % period < 4);
                    game.engine->RunFrame();
                    highest = std::max(highest, game.Hero().y);
                    if (frame % 10 == 0) {
                        inside = game.HeroInside();
                    }
                }
                EXPECT_TRUE(inside) << "from x " << spot.x
                                    << (way == engine::Control::KeyRight ? " right" : " left") << " every "
                                    << period << " frames: out at (" << game.Hero().x << ", " << game.Hero().y
                                    << "), highest " << highest;
            }
        }
    }
}

// Over a minute the supply puts out twelve packs; each stands where it appeared, out of the ground,
// for its 4 s, and a hero who comes for it late in that time still gets it: 12 of 12.
TEST_P(BossFight, EveryPackStandsItsFourSecondsAndIsPickedUp) {
    ArenaGame game(GetParam());
    game.hero->Spare();
    game.engine->RunFrame();
    // Between his fetches the hero waits out of everyone's way, touching nothing.
    const engine::Vec2 aside{12, 9};
    auto park = [&] {
        game.hero->playerRigid->SetKinematic(true);
        game.Put(aside);
    };
    park();
    struct Seen {
        engine::GameObject* pack;
        engine::Vec2 at;
        double since;
        bool fetched = false;
    };
    std::map<std::uint64_t, Seen> packs;
    int bulletsBefore = 0;
    int picked = 0;
    while (game.Now() < 64.5) {
        for (const auto& o : game.scene->Objects()) {
            if (game.Now() < 60.5 && !o->Removed() && o->Name().ends_with("BulletPack(Clone)") &&
                !packs.contains(o->Id())) {
                packs.emplace(o->Id(), Seen{o.get(), o->GetTransform().Position().XY(), game.Now()});
            }
        }
        for (auto& [id, seen] : packs) {
            const double age = game.Now() - seen.since;
            if (seen.fetched || age < 3.6) {
                continue;
            }
            ASSERT_FALSE(seen.pack->Removed()) << "pack at x " << seen.at.x << " gone after " << age << " s";
            const engine::Vec2 now = seen.pack->GetTransform().Position().XY();
            EXPECT_NEAR(now.x, seen.at.x, 1e-3f);
            EXPECT_NEAR(now.y, seen.at.y, 1e-3f) << "the pack at x " << seen.at.x << " moved";
            EXPECT_FALSE(game.shape->Overlaps(now, {0.35f, 0.35f}))
                << "the pack at x " << now.x << " is in the ground";
            seen.fetched = true;
            bulletsBefore = game.data->Bullet();
            game.hero->playerRigid->SetKinematic(false);
            game.Put({now.x, now.y - HeroMiddle});
            game.Frames(2);
            picked += game.data->Bullet() > bulletsBefore ? 1 : 0; // a placed pack may stand there too
            park();
        }
        game.engine->RunFrame();
    }
    EXPECT_EQ(packs.size(), 12u);
    EXPECT_EQ(picked, 12);
}

// The level check finds each shipped arena a closed box with its supply on open floor, and the view
// at its widest shows nothing beside, above or below it.
TEST_P(BossFight, TheArenaIsAClosedBoxAndTheViewStaysInIt) {
    ArenaGame game(GetParam());
    std::vector<std::string> problems;
    engine::PlacementCheck(std::string(GetParam().scene) + ".tmj", problems).Run(*game.scene);
    for (const auto& p : problems) {
        ADD_FAILURE() << p;
    }
    auto* camera = engine::Camera::Main(*game.scene);
    ASSERT_NE(camera, nullptr);
    game.engine->RunFrame();
    for (engine::Vec2 feet : {game.OnGround(4.6f), game.OnGround(19.4f), engine::Vec2{12, 8}}) {
        game.Put(feet);
        game.Seconds(1.5);
        camera->orthographicSize = 5; // fully zoomed out
        const engine::Vec2 centre = camera->GetTransform().Position().XY();
        const float halfHeight = camera->orthographicSize, halfWidth = halfHeight * camera->Aspect();
        // Every corner of the view lies in the ground around the arena or inside its box.
        for (engine::Vec2 corner :
             {engine::Vec2{-1, -1}, engine::Vec2{-1, 1}, engine::Vec2{1, -1}, engine::Vec2{1, 1}}) {
            const engine::Vec2 p{centre.x + corner.x * (halfWidth - 0.01f),
                                 centre.y + corner.y * (halfHeight - 0.01f)};
            EXPECT_TRUE(game.shape->Solid(p) || game.shape->Encloses(p))
                << "with the hero at x " << feet.x << " the view's corner (" << p.x << ", " << p.y
                << ") is outside";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Arenas, BossFight, ::testing::ValuesIn(Arenas),
                         [](const auto& p) { return std::string(p.param.scene); });

// An open arena, or a supply point inside the ground, is refused by the level check.
TEST(ArenaCheck, RefusesAnOpenArenaAndAPackInTheGround) {
    HeadlessGame game("arena-check", 7);
    engine::Scene& scene = game.engine->NewScene("LevelBoss9");
    // A floor and two walls, no ceiling.
    for (auto [at, size] : {std::pair{engine::Vec2{10, -1}, engine::Vec2{24, 2}},
                            std::pair{engine::Vec2{-1, 5}, engine::Vec2{2, 12}},
                            std::pair{engine::Vec2{21, 5}, engine::Vec2{2, 12}}}) {
        engine::GameObject& wall = scene.CreateObject("Wall");
        wall.SetTag("wall");
        wall.GetTransform().SetPosition(at);
        wall.AddComponent<engine::BoxCollider>()->size = size;
    }
    game.AddHero(scene, {5, 0});
    auto& ammo = *game.PlaceTemplate(scene, "BossAmmo", {0, 0}).GetComponent<game::BossLevelManager>();
    for (engine::Vec2 p : {engine::Vec2{8, 0.5f}, engine::Vec2{12, -0.5f}, engine::Vec2{14, 6}}) {
        engine::GameObject& point = scene.CreateObject("Point");
        point.GetTransform().SetPosition(p);
        ammo.listPoint.push_back(&point);
    }
    auto check = [&] {
        std::vector<std::string> problems;
        engine::PlacementCheck("LevelBoss9.tmj", problems).Run(scene);
        return problems;
    };
    auto said = [](const std::vector<std::string>& problems, const std::string& text) {
        int n = 0;
        for (const auto& p : problems) {
            n += p.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    };
    std::vector<std::string> open = check();
    EXPECT_EQ(said(open, "point 0 at (8.00, 0.50) is in an open arena"), 1);
    EXPECT_EQ(said(open, "point 1 at (12.00, -0.50) puts its packs inside solid ground"), 1);
    EXPECT_EQ(said(open, "point 2 at (14.00, 6.00) stands on no floor"), 1);
    EXPECT_EQ(said(open, "the hero starts at (5.00, 0.00) outside a closed box"), 1);

    engine::GameObject& ceiling = scene.CreateObject("Ceiling");
    ceiling.SetTag("wall");
    ceiling.GetTransform().SetPosition(engine::Vec2{10, 11});
    ceiling.AddComponent<engine::BoxCollider>()->size = {24, 2};
    std::vector<std::string> closed = check();
    EXPECT_EQ(said(closed, "open arena"), 0);
    EXPECT_EQ(said(closed, "outside a closed box"), 0);
    EXPECT_EQ(said(closed, "inside solid ground"), 1);
    EXPECT_EQ(said(closed, "stands on no floor"), 1);
}

namespace {

// What a boss's fight showed the player, counted while its demo plays.
struct FightSeen {
    double wonAt = -1;
    double tenthHitAt = -1;
    std::map<std::string, int> attacks; // by attack, before the tenth hit
    std::string buried;                 // an enemy found inside the ground, if any
};

FightSeen PlayDemo(const Arena& a) {
    FightSeen seen;
    const auto input = engine::EngineOptions::SourceAssets() / "demos" / (std::string(a.scene) + ".input");
    auto script = std::make_shared<engine::InputScript>(engine::InputScript::Load(input));
    ArenaGame game(a, script->HasSeed() ? script->seed() : 7);
    game.engine->ReplayInput(script);
    auto* boss1 = game.scene->FindObjectOfType<game::Boss1>(true);
    auto* boss2 = game.scene->FindObjectOfType<game::Boss2>(true);
    auto* boss2Arena = game.scene->FindObjectOfType<game::Boss2Control>(true);
    auto* boss3 = game.scene->FindObjectOfType<game::Boss3>(true);
    auto blood = [&] { return boss1 ? boss1->blood : boss2 ? boss2->blood : boss3 ? boss3->blood : 0; };
    std::set<std::uint64_t> counted;
    bool hiveWasOut = false, special = false, bossWasOn = false;
    const std::int64_t end = script->lastFrame() + 600;
    for (std::int64_t frame = 0; frame < end && !game.Won() && !game.Lost(); ++frame) {
        game.engine->RunFrame();
        if (seen.tenthHitAt < 0 && blood() <= 0) {
            seen.tenthHitAt = game.Now();
        }
        const bool counting = seen.tenthHitAt < 0;
        for (const auto& o : game.scene->Objects()) {
            // Enemies only: not the packs, the reward's coins or the hero's own shots.
            if (o->Removed() || !o->ActiveInHierarchy() || !o->Name().ends_with("(Clone)") ||
                o->Name().find("Pack") != std::string::npos || o->Name().starts_with("Coin") ||
                o->Name().starts_with("Bullet")) {
                continue;
            }
            if (counting && counted.insert(o->Id()).second) {
                ++seen.attacks[o->Name()]; // a dropped or released enemy
            }
            // A living enemy stands on the ground; a killed one falls through it as a trigger.
            auto* body = o->GetComponent<engine::Rigidbody>();
            auto* collider = o->GetComponent<engine::Collider>();
            const bool solid = body && collider && collider->Enabled() && !collider->IsTrigger();
            const engine::Vec2 p = o->GetTransform().Position().XY();
            if (solid && seen.buried.empty() && frame % 30 == 0 && game.shape->Solid({p.x, p.y + 0.2f})) {
                seen.buried = o->Name() + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
            }
        }
        if (counting && boss1) {
            // The shuttle's arrivals: the boss turns about at each end.
            const bool on = boss1->GetTransform().LocalScale().x > 0;
            seen.attacks["shuttle end"] += frame > 0 && on != bossWasOn ? 1 : 0;
            bossWasOn = on;
        }
        if (counting && boss2Arena) {
            const bool out = boss2Arena->beeHome1 && boss2Arena->beeHome1->ActiveSelf();
            seen.attacks["hives"] += out && !hiveWasOut ? 1 : 0;
            hiveWasOut = out;
        }
        if (counting && boss3) {
            seen.attacks["special"] += boss3->isSpecial && !special ? 1 : 0;
            special = boss3->isSpecial;
        }
    }
    if (game.Won()) {
        seen.wonAt = game.Now();
    }
    return seen;
}

class BossDemo : public ::testing::TestWithParam<Arena> {};

} // namespace

// The shipped demo, played as a good player plays the fight, wins it no sooner than the arena
// allows; before the tenth hit the player has met every attack of the boss at least twice, and no
// enemy ever stood inside the ground.
TEST_P(BossDemo, WinsAFullFightThatShowsEveryAttackTwice) {
    const Arena& a = GetParam();
    const FightSeen seen = PlayDemo(a);
    ASSERT_GT(seen.wonAt, 0) << a.scene << ": the demo does not win";
    EXPECT_GE(seen.tenthHitAt, a.shortestFight) << a.scene;
    std::vector<std::string> attacks;
    if (a.number == -1) {
        attacks = {"shuttle end", "Boss1Mushroom(Clone)", "Boss1BlueMushroom(Clone)"};
    } else if (a.number == -2) {
        attacks = {"hives", "Bee(Clone)"};
    } else {
        attacks = {"special", "Boss3Minion(Clone)"};
    }
    for (const auto& attack : attacks) {
        const auto it = seen.attacks.find(attack);
        EXPECT_GE(it == seen.attacks.end() ? 0 : it->second, 2) << a.scene << ": " << attack;
    }
    EXPECT_EQ(seen.buried, "") << a.scene << ": an enemy inside the ground";
}

// A person presses a key or a button at most four times in any second: the demo fights at a pace
// a thumb keeps up with.
TEST_P(BossDemo, PressesAtMostFourTimesInAnySecond) {
    constexpr std::int64_t Window = 60; // frames: one second
    constexpr int MostPresses = 4;
    const auto input =
        engine::EngineOptions::SourceAssets() / "demos" / (std::string(GetParam().scene) + ".input");
    const engine::InputScript script = engine::InputScript::Load(input);
    std::vector<std::int64_t> presses;
    for (const auto& e : script.Entries()) {
        if (e.down || !e.button.empty()) {
            presses.push_back(e.frame);
        }
    }
    ASSERT_FALSE(presses.empty());
    int busiest = 0;
    std::int64_t busiestFrom = 0;
    for (std::size_t first = 0, last = 0; first < presses.size(); ++first) {
        while (last < presses.size() && presses[last] < presses[first] + Window) {
            ++last;
        }
        if (static_cast<int>(last - first) > busiest) {
            busiest = static_cast<int>(last - first);
            busiestFrom = presses[first];
        }
    }
    EXPECT_LE(busiest, MostPresses) << GetParam().scene << ": " << busiest
                                    << " presses in the second from frame " << busiestFrom;
}

INSTANTIATE_TEST_SUITE_P(Arenas, BossDemo, ::testing::ValuesIn(Arenas),
                         [](const auto& p) { return std::string(p.param.scene); });

// Boss 1 drops each enemy where it carries it, below itself: a shuttle end so low that a drop would
// start inside the floor is refused by the level check, and one high enough passes.
TEST(ArenaCheck, RefusesAShuttleEndThatDropsIntoTheFloor) {
    for (float endY : {3.0f, 4.0f}) {
        HeadlessGame game("boss1-check", 7);
        engine::Scene& scene = game.engine->NewScene("LevelBoss1");
        engine::GameObject& floor = scene.CreateObject("Floor");
        floor.SetTag("wall");
        floor.GetTransform().SetPosition(engine::Vec2{10, 1});
        floor.AddComponent<engine::BoxCollider>()->size = {24, 2};
        game.AddHero(scene, {2, 2});
        auto& boss = *game.PlaceTemplate(scene, "Boss1", {15, 8}).GetComponent<game::Boss1>();
        for (float x : {14.0f, 6.0f}) {
            engine::GameObject& end = scene.CreateObject("End");
            end.GetTransform().SetPosition(engine::Vec2{x, endY});
            boss.listPoint2.push_back(&end);
        }
        boss.listPoint = {boss.listPoint2[0]};
        boss.coinBox = &game.PlaceTemplate(scene, "CoinBox", {0, 2});
        std::vector<std::string> problems;
        engine::PlacementCheck check("LevelBoss1.tmj", problems);
        boss.CheckPlacement(check);
        int buried = 0;
        for (const auto& p : problems) {
            buried += p.find("into the ground") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(buried, endY < 3.5f ? 4 : 0) << "shuttle at y " << endY; // two ends, two enemies each
    }
}
