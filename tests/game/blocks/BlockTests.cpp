#include "BlockKit.hpp"

#include "game/blocks/BlockBreak.hpp"
#include "game/blocks/BrickController.hpp"
#include "game/blocks/QuestionController.hpp"
#include "game/enemies/MushroomController.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Over the kit's ground but 18 units from the hero's start at x = -15, so nothing touches the
// block until a test sends him there.
constexpr engine::Vec2 BlockAt{3, 2.5f};

// Sends the hero up into a block standing 2.5 units above the ground.
void JumpInto(BlockKit& kit, engine::Vec2 block) {
    // His origin is at his feet, so y = 0 stands him on the ground right under the block. Setting
    // place and velocity together needs no jump input.
    kit.PlaceHero({block.x, 0}, {0, 9});
}

// A shot of the hero: a small trigger flying right at 10 units per second.
engine::GameObject& FireShot(BlockKit& kit, engine::Vec2 from) {
    engine::GameObject& shot = kit.AddObject("Bullet", from);
    shot.SetTag(std::string(game::GameFacts::ShotTag));
    auto* body = shot.AddComponent<engine::Rigidbody>();
    body->gravityScale = 0;
    body->SetVelocity({10, 0});
    auto* box = shot.AddComponent<engine::BoxCollider>();
    box->size = {0.3f, 0.2f};
    box->SetTrigger(true);
    return shot;
}

// Pieces come back in child order, which the fragment test relies on when it indexes them 0 to 3.
// The pointers are good only until the pieces are removed.
std::vector<engine::GameObject*> Fragments(BlockKit& kit) {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* child : kit.childQuestions->GetTransform().Children()) {
        // An object can be marked removed while its parent still lists it, so such children are
        // left out of the count.
        if (!child->Object().Removed()) {
            out.push_back(&child->Object());
        }
    }
    return out;
}

// Works for both block kinds by trying the brick controller first. Whatever has no brick
// controller must have a question controller, as that pointer is used unchecked.
bool Broken(engine::GameObject& block) {
    if (auto* brick = block.GetComponent<game::BrickController>()) {
        return brick->IsBroken();
    }
    return block.GetComponent<game::QuestionController>()->IsBroken();
}

} // namespace

TEST(BlockFragments, WaitStillAtTheBlockUntilTheBreakThenFlyAndGo) {
    BlockKit kit;
    engine::GameObject& brick = kit.Place("Brick", BlockAt);
    kit.Seconds(1.0);
    // Taken before the break, since the four pieces already wait at the block. The same pointers
    // are followed in flight and must not be used after the pieces go.
    auto pieces = Fragments(kit);
    ASSERT_EQ(pieces.size(), 4u);
    for (engine::GameObject* piece : pieces) {
        EXPECT_EQ(piece->Name(), "Fragment(Clone)");
        EXPECT_EQ(piece->GetTransform().Position(), (engine::Vec3{BlockAt.x, BlockAt.y, 0}));
    }

    JumpInto(kit, BlockAt);
    ASSERT_TRUE(kit.RunUntil([&] { return Broken(brick); }));
    double brokeAt = kit.Now();
    kit.Frames(1);
    // Either outcome counts as gone: the child is no longer found, or it is still listed but
    // marked removed.
    EXPECT_TRUE(brick.FindChild("Body") == nullptr || brick.FindChild("Body")->Removed());
    kit.Seconds(0.5);
    // Upper pieces rise and spread, lower ones spread less; all fall under gravity scale 2.
    engine::Vec3 upperLeft = pieces[0]->GetTransform().Position();
    engine::Vec3 upperRight = pieces[1]->GetTransform().Position();
    EXPECT_LT(upperLeft.x, BlockAt.x - 0.5f);
    EXPECT_GT(upperRight.x, BlockAt.x + 0.5f);
    EXPECT_FLOAT_EQ(pieces[2]->GetComponent<engine::Rigidbody>()->gravityScale, 2);
    // Piece 3 is a lower one and piece 1 an upper one. Half a second after the break the lower
    // must still be below the upper.
    EXPECT_LT(pieces[3]->GetTransform().Position().y, upperRight.y);

    // Counts from the break rather than from here, so the half second already spent is included:
    // about another half second runs, well inside the default time-out of 3.
    kit.RunUntil([&] { return kit.Now() >= brokeAt + 1.05; });
    EXPECT_TRUE(Fragments(kit).empty());
}

TEST(BlockBreaks, TheHeroBreaksEitherBlockButNotWhileHurt) {
    struct Case {
        const char* blockTemplate;
        const char* heroTag;
        bool breaks;
        int sound;
    };
    // Each block kind is tried with both hero tags. The sound is listed for the failing rows too,
    // so that its absence can be checked.
    const Case cases[] = {
        {"Brick", "Player", true, BlockKit::BrickSound},
        {"QuestionBlock", "Player", true, BlockKit::QuestionSound},
        {"Brick", "Bleed", false, BlockKit::BrickSound},
        {"QuestionBlock", "Bleed", false, BlockKit::QuestionSound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.blockTemplate) + " by a hero tagged " + c.heroTag);
        BlockKit kit;
        engine::GameObject& block = kit.Place(c.blockTemplate, BlockAt);
        // The block is removed later in the test, so its id is kept now; a lookup by id stays
        // valid when the reference no longer is.
        std::uint64_t blockId = block.Id();
        kit.Frames(1);
        kit.hero->Object().SetTag(c.heroTag);
        JumpInto(kit, BlockAt);
        // For a hurt hero the time-out is the expected result: the full second passes, long enough
        // for the jump to reach the block, and false comes back.
        bool broke = kit.RunUntil([&] { return Broken(block); }, 1.0);
        // Guards the case itself: if the tag had changed during the jump, the outcome would say
        // nothing about the state being tried.
        ASSERT_EQ(kit.hero->Object().Tag(), c.heroTag);
        EXPECT_EQ(broke, c.breaks);
        EXPECT_EQ(kit.Played(c.sound), c.breaks ? 1u : 0u);
        if (!c.breaks) {
            EXPECT_FALSE(block.GetComponent<engine::BoxCollider>()->IsTrigger());
            continue;
        }
        // The contact object rises by one unit as a trigger and goes 0.3 s after the break.
        EXPECT_FLOAT_EQ(block.GetTransform().Position().y, BlockAt.y + 1);
        EXPECT_TRUE(block.GetComponent<engine::BoxCollider>()->IsTrigger());
        // The two waits bracket the 0.3 s removal: after 0.25 s the remains must still exist, and
        // after 0.35 s in total they must be gone.
        kit.Seconds(0.25);
        EXPECT_NE(kit.scene->FindById(blockId), nullptr);
        kit.Seconds(0.1);
        EXPECT_EQ(kit.scene->FindById(blockId), nullptr);
    }
}

TEST(BlockBreaks, AShotBreaksABrickOnceAndLeavesAQuestionBlockWhole) {
    BlockKit kit;
    engine::GameObject& brick = kit.Place("Brick", {4, 0.5f});
    engine::GameObject& question = kit.Place("QuestionBlock", {-4, 0.5f});
    kit.Frames(1);

    // Fired from x = -6, the shot has to cross the question block at -4 before it reaches the
    // brick at 4, so the checks on the question block are not empty ones.
    engine::GameObject& first = FireShot(kit, {-6, 0.5f});
    ASSERT_TRUE(kit.RunUntil([&] { return Broken(brick); }));
    EXPECT_FALSE(Broken(question));
    EXPECT_FALSE(question.GetComponent<engine::BoxCollider>()->IsTrigger());
    EXPECT_FALSE(first.ActiveSelf()) << "the shot ends at the brick";
    EXPECT_EQ(kit.Played(BlockKit::QuestionSound), 0u);

    // A second shot through the lifted remains breaks nothing again.
    engine::GameObject& second = FireShot(kit, {3, 1.5f});
    // The brick was lifted from 0.5 to 1.5, the height of this shot. In 0.2 s it flies 2 units,
    // from x = 3 to 5, passing the remains before they go.
    kit.Seconds(0.2);
    EXPECT_TRUE(second.ActiveSelf());
    EXPECT_EQ(kit.Played(BlockKit::BrickSound), 1u);
}

TEST(QuestionBlockItem, StartsAtTheUnliftedPlaceAsAFallingTrigger) {
    BlockKit kit;
    engine::GameObject& block = kit.Place("QuestionBlock", BlockAt);
    auto* question = block.GetComponent<game::QuestionController>();
    kit.Frames(1);
    JumpInto(kit, BlockAt);
    ASSERT_TRUE(kit.RunUntil([&] { return question->IsBroken(); }));

    engine::GameObject* item = question->ReleasedItem();
    ASSERT_NE(item, nullptr);
    // The block keeps its template's name, which selects no particular item, so either result of
    // the toss is right.
    EXPECT_TRUE(item->Name() == "Coin(Clone)" || item->Name() == "BulletItem(Clone)") << item->Name();
    // Exact equality works because no frame has run since the break was seen; one more would let
    // the item fall.
    EXPECT_EQ(item->GetTransform().Position(), (engine::Vec3{BlockAt.x, BlockAt.y, 0}));
    EXPECT_FLOAT_EQ(block.GetTransform().Position().y, BlockAt.y + 1);
    auto* body = item->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->gravityScale, 2);
    EXPECT_TRUE(item->GetComponent<engine::BoxCollider>()->IsTrigger());
}

TEST(QuestionBlockItem, ChosenByTheBlockNameOrByACoinToss) {
    // Blocks side by side, each hit from below by its own hero-tagged ball.
    constexpr int BlocksPerName = 12;
    constexpr int TossBlocks = 240;
    const std::map<std::string, std::string> named = {{"DestroyQuestion_Boot", "ItemBoot(Clone)"},
                                                      {"DestroyQuestion_Magnet", "ItemMagnet(Clone)"},
                                                      {"DestroyQuestion_Heart", "Heart(Clone)"}};
    BlockKitOptions opts;
    opts.floatingHero = true;
    opts.heroAt = {0, 30}; // out of the balls' way
    BlockKit kit(opts);
    struct Block {
        game::QuestionController* control;
        std::string name;
        std::string released;
    };
    std::vector<Block> blocks;
    auto add = [&](const std::string& name) {
        float x = -300 + 2.5f * static_cast<float>(blocks.size());
        engine::GameObject& block = kit.Place("QuestionBlock", {x, 2.5f}, name);
        engine::GameObject& ball = kit.AddObject("Ball", {x, 0.4f});
        ball.SetTag(std::string(game::GameFacts::HeroTag));
        ball.AddComponent<engine::Rigidbody>()->SetVelocity({0, 9});
        ball.AddComponent<engine::CircleCollider>()->radius = 0.3f;
        blocks.push_back({block.GetComponent<game::QuestionController>(), name, {}});
    };
    kit.ground->GetComponent<engine::BoxCollider>()->size = {800, 1};
    for (const auto& [name, item] : named) {
        for (int i = 0; i < BlocksPerName; ++i) {
            add(name);
        }
    }
    for (int i = 0; i < TossBlocks; ++i) {
        add(i % 2 ? "QuestionBlock" : "Question 7");
    }

    // The item is read in the frame of its block's break, before anything can collect it.
    ASSERT_TRUE(kit.RunUntil([&] {
        bool all = true;
        for (Block& b : blocks) {
            if (b.released.empty() && b.control->IsBroken()) {
                engine::GameObject* item = b.control->ReleasedItem();
                b.released = item ? item->Name() : "(none)";
            }
            all = all && !b.released.empty();
        }
        return all;
    }));

    std::map<std::string, int> tossed;
    for (const Block& b : blocks) {
        if (auto it = named.find(b.name); it != named.end()) {
            EXPECT_EQ(b.released, it->second) << b.name;
        } else {
            ++tossed[b.released];
        }
    }
    EXPECT_EQ(tossed["Coin(Clone)"] + tossed["BulletItem(Clone)"], TossBlocks);
    EXPECT_GT(tossed["Coin(Clone)"], TossBlocks * 2 / 5);
    EXPECT_GT(tossed["BulletItem(Clone)"], TossBlocks * 2 / 5);
}

TEST(MushroomBounds, NarrowedHalfAUnitShortOfTheBlock) {
    struct Case {
        const char* what;
        float m;
        float minX, maxX;
        float wantMin, wantMax;
    };
    constexpr float b = 10;
    // In the first row 7 is left of 10, so the upper bound drops from 14 to 10 - 0.5 = 9.5 and the
    // lower stays 4. In the last two rows the bound facing the block is already 10 and is left
    // there, not moved to 9.5 or 10.5.
    const Case cases[] = {
        {"left of the block", 7, 4, 14, 4, 9.5f},
        {"level with the block counts as left", 10, 4, 14, 4, 9.5f},
        {"right of the block", 12, 4, 14, 10.5f, 14},
        {"left, already bounded short of it", 7, 4, 10, 4, 10},
        {"right, already bounded short of it", 12, 10, 14, 10, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bounds are changed in place through references, so each case works on copies.
        float minX = c.minX;
        float maxX = c.maxX;
        game::BlockBreak::NarrowBounds(b, c.m, minX, maxX);
        EXPECT_FLOAT_EQ(minX, c.wantMin);
        EXPECT_FLOAT_EQ(maxX, c.wantMax);
    }
}

TEST(MushroomBounds, ABreakNarrowsTheLinkedMushroomOnItsSide) {
    struct Case {
        const char* blockTemplate;
        float mushroomX;
        float wantMin, wantMax;
    };
    // The block is at x = 3, so a mushroom on its left ends with an upper bound of 2.5 and one on
    // its right with a lower bound of 3.5. The other bound must not move.
    const Case cases[] = {
        {"Brick", -2, -6, BlockAt.x - 0.5f},
        {"QuestionBlock", -2, -6, BlockAt.x - 0.5f},
        {"Brick", 8, BlockAt.x + 0.5f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.blockTemplate) + " with the mushroom at " + std::to_string(c.mushroomX));
        BlockKit kit;
        engine::GameObject& monster = kit.AddObject("Mushroom", {c.mushroomX, 0});
        monster.SetLayer(12);
        auto* body = monster.AddComponent<engine::Rigidbody>();
        body->gravityScale = 0;
        body->fixedRotation = true;
        auto* circle = monster.AddComponent<engine::CircleCollider>();
        circle->radius = 0.35f;
        // Raising the circle by its own radius puts its lowest point at the object's origin, so at
        // y = 0 it stands on the ground.
        circle->offset = {0, 0.35f};
        monster.AddComponent<engine::Animator>();
        auto* mushroom = monster.AddComponent<game::MushroomController>();
        // The range spans both sides of the block, so a break has something to cut whichever side
        // the mushroom is on.
        mushroom->minX = -6;
        mushroom->maxX = 10;
        // Both masks are bit sets, one bit per layer: layer 8 for the ground and layer 9 for the
        // hero.
        mushroom->whatisGround = 1 << BlockKit::GroundLayer;
        mushroom->playerLayer = 1 << 9;
        engine::GameObject& block = kit.Place(c.blockTemplate, BlockAt);
        if (auto* brick = block.GetComponent<game::BrickController>()) {
            brick->musMonster = &monster;
        } else {
            block.GetComponent<game::QuestionController>()->musMonster = &monster;
        }
        kit.Frames(1);
        JumpInto(kit, BlockAt);
        ASSERT_TRUE(kit.RunUntil([&] { return Broken(block); }));
        EXPECT_FALSE(mushroom->isDie) << "narrowed, not harmed";
        EXPECT_FLOAT_EQ(mushroom->MinX(), c.wantMin);
        EXPECT_FLOAT_EQ(mushroom->MaxX(), c.wantMax);
    }
}
