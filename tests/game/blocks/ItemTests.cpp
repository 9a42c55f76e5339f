#include "BlockKit.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/UiCanvas.hpp"
#include "engine/ui/UiImage.hpp"
#include "game/blocks/BulletItemControl.hpp"
#include "game/blocks/BulletTranslate.hpp"
#include "game/blocks/CoinItemController.hpp"
#include "game/blocks/StarItemController.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives an item the body and trigger a question block gives its release.
engine::Rigidbody* Released(engine::GameObject& item) {
    // The item needs a box collider from its template, since that pointer is used unchecked.
    // Gravity scale 2 and the trigger match what the question block tests expect of a released
    // item.
    auto* body = item.AddComponent<engine::Rigidbody>();
    body->gravityScale = 2;
    item.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    return body;
}

template <class Hero> constexpr bool HeroTakesItems = requires(Hero& h) {
    h.HasItem(std::string{});
};

} // namespace

TEST(Coin, CollectedByTheHeroInEitherStateAndSavedAtOnce) {
    for (const char* tag : {"Player", "Bleed"}) {
        SCOPED_TRACE(tag);
        BlockKitOptions options;
        options.preset = [](engine::ProgressStore& store) {
            store.SetInt(game::GameFacts::CoinKey, 40);
            store.SetInt(game::GameFacts::CoinAchievementKey, 500);
        };
        BlockKit kit(options);
        engine::GameObject& coin = kit.Place("Coin", {-15, 1.2f});
        auto* item = coin.GetComponent<game::CoinItemController>();
        std::uint64_t id = coin.Id();
        kit.hero->Object().SetTag(tag);
        kit.Frames(1);
        ASSERT_TRUE(kit.RunUntil([&] { return item->IsCollected(); }));
        EXPECT_EQ(kit.data->Coin(), 41);
        EXPECT_EQ(kit.Store().GetInt(game::GameFacts::CoinKey, 0), 41);
        EXPECT_EQ(kit.Store().GetInt(game::GameFacts::CoinAchievementKey, 0), 501);
        EXPECT_EQ(kit.Played(BlockKit::CoinSound), 1u);
        EXPECT_NE(kit.scene->Find(kit.pickUpEffect->Object().Name() + "(Clone)"), nullptr)
            << "the pick-up effect plays";
        EXPECT_EQ(coin.GetComponent<engine::SpriteRenderer>()->sortingLayer,
                  engine::SortingLayers::OverScreen)
            << "it flies over the HUD's panel, not behind it";

        // It flies to the icon and goes, counted once although it still overlaps the hero.
        ASSERT_TRUE(kit.RunUntil([&] { return kit.scene->FindById(id) == nullptr; }, 5));
        EXPECT_EQ(kit.Store().GetInt(game::GameFacts::CoinKey, 0), 41);
        EXPECT_EQ(kit.Played(BlockKit::CoinSound), 1u);
    }
}

TEST(Coin, FlightArrivesNearTheIconAndSpeedsUp) {
    BlockKit kit;
    engine::GameObject& coin = kit.Place("Coin", {0, 5});
    std::uint64_t id = coin.Id();
    kit.Frames(1);
    // Marking the coin collected starts the flight without the hero, who is 15 units away, so the
    // path begins at a known place.
    coin.GetComponent<game::CoinItemController>()->IsCollected(true);
    float previous = 0;
    double start = kit.Now();
    engine::Vec3 last = coin.GetTransform().Position();
    bool speedingUp = true;
    while (kit.scene->FindById(id) && kit.Now() < 5) {
        kit.Frames(1);
        // The coin may go during the frame just run, so it is looked up again before its reference
        // is read.
        if (!kit.scene->FindById(id)) {
            break;
        }
        engine::Vec3 at = coin.GetTransform().Position();
        float step = (at - last).Magnitude();
        // Each step covers a growing share of what is left, so steps grow at first.
        if (kit.Now() - start < 0.12 && step < previous) {
            speedingUp = false;
        }
        previous = step;
        last = at;
    }
    EXPECT_EQ(kit.scene->FindById(id), nullptr);
    EXPECT_TRUE(speedingUp);
    // The last place seen is from the frame before the coin went. With the icon at (12, 8) it must
    // have reached at least x = 10.6 and y = 6.6.
    EXPECT_GE(last.x, BlockKit::IconAt.x - 0.4f - 1.0f);
    EXPECT_GE(last.y, BlockKit::IconAt.y - 0.4f - 1.0f);
}

TEST(Coin, FliesToTheHudIconWhereTheCameraShowsIt) {
    BlockKit kit;
    engine::GameObject& cam = kit.AddObject("Main Camera", {4, 2});
    auto* camera = cam.AddComponent<engine::Camera>();
    // A frame has to run with the camera in place before the icon's screen rectangle is read.
    kit.Frames(1);
    // The HUD's coin icon's centre, near the top left of the screen, seen in the level.
    const engine::ScreenRect& rect = kit.coinIcon->GetComponent<engine::UiImage>()->Rect();
    engine::Vec3 target = camera->ScreenToWorld(rect.Center());
    // Confirms that the camera now decides where the icon is: it must lie left of x = -1 and above
    // y = 5, far from the (12, 8) the kit gave it.
    ASSERT_LT(target.x, 4 - 5);
    ASSERT_GT(target.y, 2 + 3);

    engine::GameObject& coin = kit.Place("Coin", {4, 1});
    std::uint64_t id = coin.Id();
    kit.Frames(1);
    coin.GetComponent<game::CoinItemController>()->IsCollected(true);
    engine::Vec3 last = coin.GetTransform().Position();
    while (kit.scene->FindById(id) && kit.Now() < 10) {
        // Stored before the frame runs, so when the coin goes this still holds its last place.
        last = coin.GetTransform().Position();
        kit.Frames(1);
    }
    ASSERT_EQ(kit.scene->FindById(id), nullptr);
    // It closes x and y in proportion and stops once it has risen to 0.4 below the icon.
    EXPECT_NEAR(last.y, target.y, 0.5f);
    // The coin rises from 1 towards an icon above 5, so 0.5 left of the height is under an eighth
    // of the way. The same share of the x distance fits within 0.15.
    EXPECT_NEAR(last.x, target.x, 0.15f * (4 - target.x));
}

TEST(Coin, MagnetPullsOnlyWithinASquareOfFiveUnits) {
    struct Case {
        engine::Vec2 offset; // coin from the hero
        bool pulled;
    };
    // The corner rows are about 7.07 units away and still pulled, so each axis is compared by
    // itself and exactly 5 is included. One axis at 5.01 is enough to stop the pull, even with the
    // other at 3.
    const Case cases[] = {
        {{5, 5}, true},      {{-5, -5}, true},     {{5, -5}, true},      {{5.01f, 0}, false},
        {{0, 5.01f}, false}, {{-5.01f, 3}, false}, {{0, -5.01f}, false},
    };
    BlockKitOptions opts;
    opts.floatingHero = true;
    opts.heroAt = {0, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y));
        BlockKit kit(opts);
        engine::GameObject& coin = kit.Place("Coin", opts.heroAt + c.offset);
        kit.Frames(1);
        engine::Vec3 hero = kit.HeroPosition();
        // The expected steps are worked out from the hero's place, so he must not have drifted
        // from where he was put.
        ASSERT_FLOAT_EQ(hero.x, opts.heroAt.x);
        ASSERT_FLOAT_EQ(hero.y, opts.heroAt.y);
        // Switched on only after the first frame, so the movement measured below comes from
        // exactly one frame of pull.
        kit.hero->isMagnet = true;
        engine::Vec3 before = coin.GetTransform().Position();
        kit.Frames(1);
        engine::Vec3 moved = coin.GetTransform().Position() - before;
        if (!c.pulled) {
            EXPECT_EQ(moved, (engine::Vec3{0, 0, 0}));
            continue;
        }
        // Nine times the remaining distance per second.
        float share = 9.0f / 60.0f;
        // The share is 0.15, so a coin 5 units to the right moves 0.75 in one frame. The sign is
        // reversed because it moves towards the hero.
        EXPECT_NEAR(moved.x, -c.offset.x * share, 1e-4);
        EXPECT_NEAR(moved.y, -c.offset.y * share, 1e-4);
    }
}

TEST(Coin, NoPullWithoutTheMagnetNorOnceCollected) {
    BlockKitOptions opts;
    opts.floatingHero = true;
    opts.heroAt = {0, 10};
    BlockKit kit(opts);
    engine::GameObject& coin = kit.Place("Coin", {3, 12});
    auto* item = coin.GetComponent<game::CoinItemController>();
    // At 3 across and 2 up the coin is inside the magnet's square, so staying put shows that
    // distance alone does not pull it.
    kit.Frames(2);
    EXPECT_EQ(coin.GetTransform().Position(), (engine::Vec3{3, 12, 0}));
    kit.hero->isMagnet = true;
    ASSERT_TRUE(kit.RunUntil([&] { return item->IsCollected(); }));
    // Now it heads for the icon, up and to the right, however near the hero is.
    engine::Vec3 before = coin.GetTransform().Position();
    kit.Frames(1);
    // The coin reached the hero from his right, so a pull would lower its x. Only the flight to
    // the icon at x = 12 can raise it.
    EXPECT_GT(coin.GetTransform().Position().x, before.x);
}

TEST(BulletPack, CollectedByTheHeroAddsAShotAndFlies) {
    BlockKit kit;
    kit.Store().SetInt(game::GameFacts::BulletKey, 3);
    engine::GameObject& pack = kit.Place("BulletItem", {-15, 1.2f});
    auto* item = pack.GetComponent<game::BulletItemControl>();
    std::uint64_t id = pack.Id();
    kit.hero->Object().SetTag(std::string(game::GameFacts::HurtHeroTag));
    ASSERT_TRUE(kit.RunUntil([&] { return item->IsCollected(); }));
    EXPECT_EQ(kit.data->Bullet(), kit.Store().GetInt(game::GameFacts::BulletKey, 0));
    int afterPickUp = kit.data->Bullet();
    EXPECT_EQ(kit.Played(BlockKit::BulletSound), 1u);
    EXPECT_EQ(pack.GetComponent<engine::SpriteRenderer>()->sortingLayer, engine::SortingLayers::OverScreen);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.scene->FindById(id) == nullptr; }, 5));
    EXPECT_EQ(kit.data->Bullet(), afterPickUp);
}

TEST(BulletPack, BobsAfterItsWaitAndStopsTheFrameItIsCollected) {
    BlockKit kit;
    engine::GameObject& pack = kit.Place("BulletPack", {0, 3});
    auto* bob = pack.GetComponent<game::BulletTranslate>();
    // Set before the pack's first frame: a wait of half a second and a band of 0.3 on either side
    // of its starting height.
    bob->timeDelay = 0.5f;
    bob->minY = 2.7f;
    bob->maxY = 3.3f;
    kit.Seconds(0.45);
    EXPECT_FLOAT_EQ(pack.GetTransform().Position().y, 3);
    // Down first, at 0.6 units per second.
    kit.Seconds(0.5);
    // By now 0.95 s have passed, 0.45 of them moving, so the pack should be 0.27 lower at about
    // 2.73, just short of its turn at 2.7.
    float y = pack.GetTransform().Position().y;
    EXPECT_LT(y, 3 - 0.2f);
    EXPECT_GT(y, 3 - 0.4f);
    // Turns at the bottom and comes back up, never leaving the band.
    float lowest = y;
    float highest = y;
    // 180 frames are 3 s, or 1.8 units of travel. Down and up the band is 1.2 units, so both ends
    // are reached.
    for (int i = 0; i < 180; ++i) {
        kit.Frames(1);
        float now = pack.GetTransform().Position().y;
        lowest = std::min(lowest, now);
        highest = std::max(highest, now);
    }
    // One frame moves the pack 0.01, so it may pass the edge by a single step before turning;
    // 0.011 allows that and no more.
    EXPECT_GE(lowest, 2.7f - 0.011f);
    EXPECT_NEAR(lowest, 2.7f, 0.02f);
    EXPECT_GT(highest, 3.2f);
    EXPECT_LE(highest, 3.3f + 0.011f);

    // Collected: the flight rises far above the band at once.
    kit.PlaceHero({0, 2.5f});
    ASSERT_TRUE(kit.RunUntil([&] { return pack.GetComponent<game::BulletItemControl>()->IsCollected(); }));
    float atPickUp = pack.GetTransform().Position().y;
    kit.Frames(20);
    EXPECT_GT(pack.GetTransform().Position().y, atPickUp);
    // Above the highest point the bobbing can reach, so the bobbing no longer holds the pack back.
    EXPECT_GT(pack.GetTransform().Position().y, 3.3f + 0.011f);
}

TEST(Star, CountedOnceByATriggerContactAndHidden) {
    BlockKit kit;
    engine::GameObject& shown = kit.AddObject("Star Shown", {0, 0});
    shown.SetActive(false);
    auto* burst = kit.AddObject("Star Burst", {0, 0}).AddComponent<engine::ParticleSystem>();
    engine::GameObject& star = kit.Place("Star", {-15, 1});
    auto* control = star.GetComponent<game::StarItemController>();
    control->starCollected = &shown;
    control->starParticle = burst;
    kit.hero->Object().SetTag(std::string(game::GameFacts::HurtHeroTag));
    ASSERT_TRUE(kit.RunUntil([&] { return !star.ActiveSelf(); }));
    EXPECT_EQ(kit.data->StarInLevel(), 1);
    EXPECT_TRUE(shown.ActiveSelf());
    EXPECT_EQ(burst->GetTransform().Position(), (engine::Vec3{-15, 1, 0}));
    EXPECT_EQ(kit.Played(BlockKit::StarSound), 1u);
    EXPECT_FALSE(star.Removed());
    kit.Seconds(0.5);
    EXPECT_EQ(kit.data->StarInLevel(), 1);
    EXPECT_EQ(kit.Store().GetInt("Star1", -1), -1) << "nothing saved before a win";
}

TEST(Star, ASolidContactAloneDoesNotCollectIt) {
    BlockKit kit;
    engine::GameObject& star = kit.Place("Star", {-13, 0.4f});
    // Makes the star solid, so the hero thrown at it from one unit away meets it as an obstacle
    // and no trigger contact occurs.
    star.GetComponent<engine::BoxCollider>()->SetTrigger(false);
    kit.Frames(1);
    kit.PlaceHero({-14, 0}, {4, 0});
    kit.Seconds(0.5);
    EXPECT_TRUE(star.ActiveSelf());
    EXPECT_EQ(kit.data->StarInLevel(), 0);
}

TEST(Star, RocksToAboutNineDegreesEachWay) {
    BlockKit kit;
    engine::GameObject& star = kit.Place("Star", {5, 5});
    float most = 0;
    float least = 0;
    // 150 frames give 2.5 s of rocking. Both extremes start at 0, so the star has to swing to each
    // side to meet the checks.
    for (int i = 0; i < 150; ++i) {
        kit.Frames(1);
        float angle = star.GetTransform().Rotation().ZAngle();
        most = std::max(most, angle);
        least = std::min(least, angle);
    }
    EXPECT_NEAR(most, 9, 1);
    EXPECT_NEAR(least, -9, 1);
}

TEST(Heart, RestoresAHeartButNeverAFourth) {
    struct Case {
        int before;
        int after;
    };
    // With 3 hearts the count stays at 3, yet the heart is still used up and its effect still
    // moves to where it was.
    for (Case c : {Case{2, 3}, Case{3, 3}, Case{1, 2}}) {
        SCOPED_TRACE(c.before);
        BlockKit kit;
        kit.control->SetBlood(c.before);
        engine::GameObject& heart = kit.Place("Heart", {-15, 1.1f});
        std::uint64_t id = heart.Id();
        ASSERT_TRUE(kit.RunUntil([&] { return kit.scene->FindById(id) == nullptr; }));
        EXPECT_EQ(kit.control->Blood(), c.after);
        EXPECT_EQ(kit.heartEffect->GetTransform().Position(), (engine::Vec3{-15, 1.1f, 0}));
    }
}

TEST(ReleasedItems, TurnSolidOnWhatIsNotTheHero) {
    struct Case {
        const char* item;
        int layer;
        const char* tag;
        bool solid;
    };
    // Layer 9 is the hero's and must not make an item solid; the layer 10 rows expect the same.
    // The heart is pickier than the coin: an untagged box on layer 0 stops a coin but lets a heart
    // through.
    const Case cases[] = {
        {"Coin", 8, "wall", true},
        {"Coin", 0, "Untagged", true},
        {"Coin", 9, "Untagged", false},
        {"Coin", 10, "Untagged", false},

        {"BulletItem", 8, "wall", true},
        {"BulletItem", 0, "Untagged", true},
        {"BulletItem", 9, "Untagged", false},

        {"ItemBoot", 0, "Untagged", true},
        {"ItemMagnet", 10, "Untagged", false},
        {"Heart", 8, "wall", true},
        {"Heart", 0, "Untagged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " on layer " + std::to_string(c.layer) + " tagged " + c.tag);
        BlockKit kit;
        // With the ground gone the ledge is the only thing under the item, so turning solid can
        // only be due to the ledge.
        kit.ground->SetActive(false);
        kit.AddBox("Ledge", {5, 2}, {3, 0.4f}, c.layer, c.tag);
        engine::GameObject& item = kit.Place(c.item, {5, 3});
        std::uint64_t id = item.Id();
        Released(item);
        kit.Seconds(1.0);
        // The item must still exist before its collider is read through the reference.
        ASSERT_NE(kit.scene->FindById(id), nullptr);
        auto* box = item.GetComponent<engine::BoxCollider>();
        EXPECT_EQ(!box->IsTrigger(), c.solid);
        float y = item.GetTransform().Position().y;
        if (c.solid) {
            // The ledge is centred at y = 2 and 0.4 high, so its top is at 2.2. A resting item
            // stays above that, and one that fell through is below the ledge's centre.
            EXPECT_GT(y, 2.2f) << "rests on the ledge";
        } else {
            EXPECT_LT(y, 2.0f) << "falls through";
        }
    }
}

TEST(ReleasedItems, TheHeroCollectsThemWithoutMakingThemSolid) {
    for (const char* name : {"Coin", "BulletItem"}) {
        SCOPED_TRACE(name);
        BlockKit kit;
        // Dropped from 2 units above the hero's feet, so the item falls onto him and his body is
        // the first thing it meets.
        engine::GameObject& item = kit.Place(name, {-15, 2});
        Released(item);
        kit.Seconds(0.5);
        EXPECT_TRUE(item.GetComponent<engine::BoxCollider>()->IsTrigger());
        EXPECT_EQ(item.GetComponent<engine::Rigidbody>()->Enabled(), false) << "the body goes at collection";
    }
}

TEST(PowerUps, ConsumedOnTouchAndNamedAsTheHeroReadsThem) {
    struct Case {
        const char* templateName;
        const char* rename; // a level's own name for the placed item, or none for a run-time copy
        bool boot;
        bool magnet;
        bool undying;
    };
    const Case cases[] = {
        {"ItemBoot", nullptr, true, false, false},     // "ItemBoot(Clone)", as a question block releases it
        {"ItemBoot", "ItemBoot", false, false, false}, // placed under the plain name: no boot
        {"ItemMagnet", nullptr, false, true, false},   // either name works for the magnet
        {"ItemMagnet", "ItemMagnet", false, true, false},
        {"ItemUnDying", "ItemUnDying", false, false, true}, // undying works only under its plain name
        {"ItemUnDying", nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rename ? c.rename : std::string(c.templateName) + "(Clone)");
        BlockKit kit;
        kit.hero->Object().SetTag(std::string(game::GameFacts::HurtHeroTag));
        engine::GameObject& item = kit.Place(c.templateName, {-15, 1.2f}, c.rename ? c.rename : "");
        std::uint64_t id = item.Id();
        ASSERT_TRUE(kit.RunUntil([&] { return kit.scene->FindById(id) == nullptr; }));
        EXPECT_EQ(kit.hero->IsBoot(), c.boot);
        EXPECT_EQ(kit.hero->IsMagnet(), c.magnet);
        EXPECT_EQ(kit.hero->IsUnDying(), c.undying);
    }
}
