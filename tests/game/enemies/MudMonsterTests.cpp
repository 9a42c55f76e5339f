#include "GroundEnemyKit.hpp"

#include "game/enemies/EnemyOrientation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

engine::Vec2 At(const game::MudMonsterController& m) {
    return m.GetTransform().LocalPosition().XY();
}

// Where the crawler makes each quarter turn while it runs for `seconds`.
std::vector<engine::Vec2> CornersTurnedAt(GroundEnemyKit& kit, const game::MudMonsterController& m,
                                          double seconds) {
    std::vector<engine::Vec2> turns;
    engine::Quat last = m.GetTransform().Rotation();
    kit.RunUntil(
        [&] {
            if (!(m.GetTransform().Rotation() == last)) {
                turns.push_back(At(m));
                last = m.GetTransform().Rotation();
            }
            return false;
        },
        seconds);
    return turns;
}

bool Near(engine::Vec2 a, engine::Vec2 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

} // namespace

struct WalkerCase {
    const char* name;
    float speed;
    float expected; // units per second
};
void PrintTo(const WalkerCase& c, std::ostream* os) {
    *os << c.name;
}

class MudWalker : public ::testing::TestWithParam<WalkerCase> {};

TEST_P(MudWalker, WalksAtItsSpeedAndTurnsAtItsBounds) {
    const WalkerCase c = GetParam();
    GroundEnemyKit kit;
    auto& m = kit.AddMudWalker(0, -1, 1, c.speed);
    kit.HoldHero({-20, 8});
    kit.Seconds(0.5);
    EXPECT_NEAR(At(m).x, -0.5f * c.expected, 0.03f);
    EXPECT_FLOAT_EQ(m.speed, c.expected);
    // To the left bound, a half turn there, and back right past the start.
    kit.Seconds((2 - 0.5f * c.expected) / c.expected + 0.1);
    EXPECT_TRUE(m.GetTransform().Rotation() == game::EnemyOrientation::HalfTurnRotation);
    EXPECT_GT(At(m).x, 0.0f);
    EXPECT_LT(At(m).x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Speed, MudWalker,
                         ::testing::Values(WalkerCase{"leftAtZero", 0, 0.8f},
                                           WalkerCase{"given", 1.5f, 1.5f}),
                         [](const auto& p) { return std::string(p.param.name); });

struct CrawlerCase {
    const char* name;
    float minX, maxX, minY, maxY;
    float speed; // a walker's speed, which the crawler ignores
};
void PrintTo(const CrawlerCase& c, std::ostream* os) {
    *os << c.name;
}

class MudCrawler : public ::testing::TestWithParam<CrawlerCase> {};

// From the bottom edge moving left: bottom-left, top-left, top-right, bottom-right, once each, lap
// after lap at 0.8 units per second, also with a bound at 0 where rounding could keep it off a corner.
TEST_P(MudCrawler, CrawlsClockwiseTurningOnceAtEachCorner) {
    const CrawlerCase c = GetParam();
    GroundEnemyKit kit;
    const engine::Vec2 start{(c.minX + c.maxX) / 2, c.minY};
    auto& m = kit.AddCrawler(start, c.minX, c.maxX, c.minY, c.maxY);
    m.speed = c.speed;
    kit.HoldHero({-20, 8});
    const float w = c.maxX - c.minX, h = c.maxY - c.minY;
    const double lap = 2 * (w + h) / 0.8;
    const auto turns = CornersTurnedAt(kit, m, 3 * lap);
    const engine::Vec2 order[] = {{c.minX, c.minY}, {c.minX, c.maxY}, {c.maxX, c.maxY}, {c.maxX, c.minY}};
    ASSERT_EQ(turns.size(), 12u);
    for (std::size_t i = 0; i < turns.size(); ++i) {
        EXPECT_TRUE(Near(turns[i], order[i % 4], 0.8f / 60 + 1e-4f))
            << "turn " << i << " at (" << turns[i].x << ", " << turns[i].y << ")";
    }
    // Its feet stay on the outline; after whole laps it faces as it started.
    EXPECT_TRUE(game::MudMonsterController::OnRectangleEdge(At(m), c.minX - 0.02f, c.maxX + 0.02f,
                                                            c.minY - 0.02f, c.maxY + 0.02f) ||
                game::MudMonsterController::OnRectangleEdge(At(m), c.minX, c.maxX, c.minY, c.maxY));
    EXPECT_NEAR(m.GetTransform().Up().y, 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, MudCrawler,
                         ::testing::Values(CrawlerCase{"blockWithAWalkersSpeed", 2, 5, 1, 3, 3},
                                           CrawlerCase{"zeroBounds", 0, 2, 0, 1, 0},
                                           CrawlerCase{"farAway", 97.5f, 101, 40, 41.5f, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// Its trigger box hangs outside the block on every edge: under the bottom, left of the left side,
// above the top and right of the right side, so the hero meets it where its picture is.
TEST(MudCrawler, ItsBoxTurnsWithItRoundTheBlock) {
    GroundEnemyKit kit;
    auto& m = kit.AddCrawler({4, 3}, 2, 6, 3, 5);
    kit.HoldHero({-20, 8});
    auto& physics = kit.scene->System<engine::PhysicsWorld>();
    const std::uint32_t enemies = 1u << m.Object().Layer();
    const engine::Vec2 outward[] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    for (int edge = 0; edge < 4; ++edge) {
        kit.Seconds(0.6); // along the edge, clear of its corners
        physics.SyncTransforms();
        const engine::Vec2 at = At(m);
        EXPECT_EQ(physics.OverlapPoint(at + outward[edge] * 0.28f, enemies), &m.Object()) << "edge " << edge;
        EXPECT_EQ(physics.OverlapPoint(at - outward[edge] * 0.28f, enemies), nullptr) << "edge " << edge;
        engine::Quat facing = m.GetTransform().Rotation();
        ASSERT_TRUE(kit.RunUntil([&] { return !(m.GetTransform().Rotation() == facing); }, 5));
    }
}

// Placed on the top edge unturned, it reaches the top-left corner moving left, turns up, is held at
// the corner and turns again, then runs right and joins the circuit.
TEST(MudCrawler, StartingOnTheTopEdgeTurnsTwiceAtTheFirstCorner) {
    GroundEnemyKit kit;
    auto& m = kit.AddCrawler({1, 2}, 0, 2, 0, 2);
    kit.HoldHero({-20, 8});
    const auto turns = CornersTurnedAt(kit, m, 1 / 0.8 + 2 / 0.8 + 0.3);
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_TRUE(Near(turns[0], {0, 2}, 0.02f));
    EXPECT_TRUE(Near(turns[1], {0, 2}, 0.02f));
    EXPECT_TRUE(Near(turns[2], {2, 2}, 0.02f));
}

// Placed inside its rectangle it runs into the bottom edge's line and, not at a corner, stays there.
TEST(MudCrawler, PlacedInsideItsRectangleSticksAtTheEdge) {
    GroundEnemyKit kit;
    auto& m = kit.AddCrawler({1, 1}, 0, 2, 0, 2);
    kit.HoldHero({-20, 8});
    const auto turns = CornersTurnedAt(kit, m, 4);
    EXPECT_TRUE(turns.empty());
    EXPECT_NEAR(At(m).x, 0, 0.02f);
    EXPECT_NEAR(At(m).y, 1, 1e-4f);
}

// It only feels trigger contacts: the hero's touch hurts him with a push to the right whatever side
// he comes from, also while it is dying; a shot kills it, with no hop.
TEST(MudMonster, TouchHurtsTowardsTheRightEvenWhileDying) {
    GroundEnemyKit kit;
    auto& m = kit.AddMudWalker(0, -5, 5);
    const engine::GameObject* body = &m.Object(); // compared once the walker is gone, never read
    kit.Frames(1); // started: it has found the hero
    kit.PlaceHero({At(m).x - 0.5f, 0}, {3, 0});
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 0.5));
    EXPECT_EQ(kit.control->Blood(), 2);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.HeroVelocity().x > 3; }, 0.1));
    EXPECT_FALSE(m.isDie);

    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->Object().Tag() == "Player"; }, 2));
    engine::GameObject& bullet = kit.AddBullet({At(m).x, 0.3f});
    ASSERT_TRUE(kit.RunUntil([&] { return m.isDie; }, 0.2));
    EXPECT_FALSE(bullet.ActiveSelf());
    EXPECT_TRUE(kit.impact->IsPlaying());
    EXPECT_EQ(kit.Kills(), 1);
    EXPECT_EQ(m.myAnimator->CurrentState(), "dying");
    const float y = m.GetTransform().Position().y;
    kit.HoldHero({At(m).x + 0.3f, EnemyKit::HeroRadius});
    kit.Frames(1);
    EXPECT_TRUE(kit.hero->IsBleed());
    EXPECT_EQ(kit.control->Blood(), 1);
    EXPECT_LE(m.GetTransform().Position().y, y); // falls, never hops
    kit.Seconds(1.5);
    EXPECT_TRUE(kit.Gone(body));
}

TEST(MudMonster, UndyingTouchKillsIt) {
    GroundEnemyKit kit;
    auto& m = kit.AddMudWalker(0, -5, 5);
    kit.hero->HasItem("ItemUnDying");
    kit.Frames(1);
    kit.PlaceHero({At(m).x - 0.5f, 0});
    ASSERT_TRUE(kit.RunUntil([&] { return m.isDie; }, 0.5));
    EXPECT_FALSE(kit.hero->IsBleed());
    EXPECT_EQ(kit.control->Blood(), 3);
    EXPECT_EQ(kit.Kills(), 1);
}
