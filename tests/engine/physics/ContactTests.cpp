/*
 * Checks which contact events reach which object, and when. PhysicsTestKit builds the scene,
 * Record makes an object note its callbacks, and the notes read as receiver, plus or minus for
 * begin or end, solid or trigger, then the other object. A test changes a collider, layer or
 * object, steps the world so that the change reaches the contacts, and compares the lines taken
 * since the last look. Small components that remove, throw or switch to a trigger act from inside
 * a handler, where the world is still delivering events.
 */
#include "PhysicsTestKit.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// A crate resting on a floor, both recording; steps until they touch.
struct Resting : PhysicsTestKit {
    // The order of these members matters: floorBox looks up its collider on floor, so floor has to
    // be initialised first.
    GameObject& floor = Floor();
    GameObject& crate = Crate("crate", {0, 0.5f});
    BoxCollider& floorBox = *floor.GetComponent<BoxCollider>();

    Resting() {
        Record(floor);
        Record(crate);
        Steps(2);
        // Taking the events also empties the list, so a test starting from Resting sees nothing of
        // this first touch. EXPECT is needed here because the ASSERT macros cannot return from a
        // constructor.
        EXPECT_EQ(TakeEvents(), (Lines{"floor +solid crate", "crate +solid floor"}));
    }
};

// One change made to a resting crate and the lines it must cause. An empty list means that the
// contact carries on undisturbed.
struct SwitchCase {
    const char* name;
    std::function<void(Resting&)> act;
    Lines expected; // over the next step
};
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(TriggerSwitch, EventsAlwaysMatchWhatTheColliderIs) {
    Resting kit;
    // The change happens between steps, and the single step after it must deliver all the
    // resulting events.
    GetParam().act(kit);
    kit.Steps(1);
    EXPECT_EQ(kit.TakeEvents(), GetParam().expected);
}

// Switching between solid and trigger ends the old contact on both sides before the new kind
// begins, so handlers see matching pairs. Friction and a half turn on the spot change nothing
// about who touches whom and stay silent. A kinematic crate loses its contact because kinematic
// and static bodies do not collide.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerSwitch,
    ::testing::Values(SwitchCase{"toTrigger",
                                 [](Resting& k) { k.floorBox.SetTrigger(true); },
                                 {"floor -solid crate", "crate -solid floor", "floor +trigger crate",
                                  "crate +trigger floor"}},
                      SwitchCase{"otherSideToTrigger",
                                 [](Resting& k) { k.crate.GetComponent<BoxCollider>()->SetTrigger(true); },
                                 {"floor -solid crate", "crate -solid floor", "floor +trigger crate",
                                  "crate +trigger floor"}},
                      SwitchCase{"backAndForthBeforeAStep",
                                 [](Resting& k) {
                                     // Set and reset before a step leaves no net change, so
                                     // neither an end nor a begin may be reported.
                                     k.floorBox.SetTrigger(true);
                                     k.floorBox.SetTrigger(false);
                                 },
                                 {}},
                      SwitchCase{"toTriggerAndBack",
                                 [](Resting& k) {
                                     k.floorBox.SetTrigger(true);
                                     // The first switch gets a step of its own and its lines are
                                     // thrown away, which leaves just the way back for the
                                     // comparison.
                                     k.Steps(1);
                                     k.TakeEvents();
                                     k.floorBox.SetTrigger(false);
                                 },
                                 {"floor -trigger crate", "crate -trigger floor", "floor +solid crate",
                                  "crate +solid floor"}},
                      SwitchCase{"sameValueAgain", [](Resting& k) { k.floorBox.SetTrigger(false); }, {}},
                      SwitchCase{"layerThatDoesNotMeet",
                                 [](Resting& k) {
                                     // Both objects start on layer 0. Forbidding the pair 0 and 7
                                     // and then moving the crate to 7 has to end a contact that
                                     // already exists.
                                     k.World().SetLayersCollide(0, 7, false);
                                     k.crate.SetLayer(7);
                                 },
                                 {"floor -solid crate", "crate -solid floor"}},
                      SwitchCase{
                          "turningAroundOnTheSpot",
                          [](Resting& k) { k.crate.GetTransform().SetRotation(Quat::Euler(0, 180, 0)); },
                          {}},
                      SwitchCase{"changingFriction", [](Resting& k) { k.floorBox.friction = 0.9f; }, {}},
                      SwitchCase{"kinematicMeetsNoStaticBody",
                                 [](Resting& k) { k.crate.GetComponent<Rigidbody>()->SetKinematic(true); },
                                 {"floor -solid crate", "crate -solid floor"}}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The kill zone: a solid contact's handler turns its own collider into a trigger.
class TriggerOnTouch : public Component {
public:
    FERNHOP_COMPONENT(TriggerOnTouch)
    void OnCollisionEnter(const Contact& c) override {
        // Called while the solid contact is being delivered. The zone still gets its solid end and
        // then a trigger begin for the hero, who has not left yet.
        GetComponent<BoxCollider>()->SetTrigger(true);
        c.other->GetComponent<Rigidbody>()->AddForce({0, 500});
    }
};

// A plain TEST registers as TriggerSwitch, while the parameterised cases above carry the prefix
// Cases/, so the shared name does not clash.
TEST(TriggerSwitch, FromAContactHandlerTheBodyFallsThroughAfterwards) {
    PhysicsTestKit kit;
    GameObject& zone = kit.Floor("zone");
    zone.AddComponent<TriggerOnTouch>();
    kit.Record(zone);
    GameObject& hero = kit.Crate("hero", {0, 3});
    Rigidbody& rb = *hero.GetComponent<Rigidbody>();
    kit.Steps(60);
    // Thrown up out of the zone by the force, then back down through it.
    EXPECT_EQ(kit.TakeEvents(),
              (Lines{"zone +solid hero", "zone -solid hero", "zone +trigger hero", "zone -trigger hero"}));
    // After 60 steps the hero is still rising from the force. The trigger end seen so far is from
    // leaving upwards, and the longer run below covers the fall through the zone.
    EXPECT_GT(rb.Velocity().y, 0);
    kit.Steps(200);
    EXPECT_EQ(kit.TakeEvents(), (Lines{"zone +trigger hero", "zone -trigger hero"}));
    EXPECT_LT(hero.GetTransform().Position().y, -2.0f);
}

TEST(Layers, APairThatMustNotCollidePassesThroughOthersLand) {
    PhysicsTestKit kit;
    kit.World().SetLayersCollide(10, 8, false);
    // Set as 10, 8 and read as 8, 10: the matrix is symmetric.
    EXPECT_FALSE(kit.World().LayersCollide(8, 10));
    EXPECT_TRUE(kit.World().LayersCollide(9, 8));
    kit.Floor("floor", 8);
    GameObject& hurt = kit.Crate("hurt", {-2, 1});
    hurt.SetLayer(10);
    GameObject& hero = kit.Crate("hero", {2, 1});
    hero.SetLayer(9);
    kit.Steps(60);
    // Starting at y 1, the hurt crate is below the floor's top while the hero, on a layer that
    // meets the floor, rests on it at 0.5.
    EXPECT_LT(hurt.GetTransform().Position().y, -1.0f);
    EXPECT_NEAR(hero.GetTransform().Position().y, 0.5f, 0.02f);

    kit.World().SetLayersCollide(10, 8, true);
    hurt.GetTransform().SetPosition(Vec2{-2, 1});
    // It has been falling for 60 steps and is moving at about 60 × 0.02 × 9.81 = 11.8. Clearing
    // that lets it drop from rest, as the hero did.
    hurt.GetComponent<Rigidbody>()->SetVelocity({0, 0});
    kit.Steps(60);
    EXPECT_NEAR(hurt.GetTransform().Position().y, 0.5f, 0.02f) << "the matrix applies to existing colliders";
}

TEST(Layers, TriggersMeetTriggersAndStaticColliders) {
    PhysicsTestKit kit;
    GameObject& zone = kit.Object("zone", {0, 0});
    kit.Box(zone, {2, 2}).isTrigger = true;
    GameObject& coin = kit.Object("coin", {0.5f, 0});
    // The coin is the one object here with a body, so each expected pair includes it.
    kit.Body(coin, 0);
    kit.Circle(coin, 0.25f).isTrigger = true;
    GameObject& sensor = kit.Object("sensor", {0.5f, 0.4f});
    kit.Box(sensor, {0.5f, 0.5f}).isTrigger = true;
    GameObject& wall = kit.Object("wall", {0.5f, -0.3f});
    kit.Box(wall, {0.4f, 0.4f});
    kit.Record(coin);
    kit.Record(zone);
    kit.Steps(1);
    auto lines = kit.TakeEvents();
    // Sorted because the order among several contacts beginning in the same step is not what is
    // being tested.
    std::sort(lines.begin(), lines.end());
    // Static colliders never meet one another (zone, sensor and wall overlap too).
    EXPECT_EQ(lines, (Lines{"coin +trigger sensor", "coin +trigger wall", "coin +trigger zone",
                            "zone +trigger coin"}));
}

TEST(Contacts, NormalsPointFromTheReceiverTowardsTheOther) {
    Resting kit;
    // Resting has already made the contact. Taking the event lines did not clear these stored
    // contacts, so the one from the first touch is still there.
    auto& crateContacts = kit.crate.GetComponent<ContactRecorder>()->contacts;
    auto& floorContacts = kit.floor.GetComponent<ContactRecorder>()->contacts;
    ASSERT_EQ(crateContacts.size(), 1u);
    ASSERT_EQ(floorContacts.size(), 1u);
    EXPECT_NEAR(crateContacts[0].normal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(floorContacts[0].normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(crateContacts[0].point.y, 0.0f, 0.02f);
    // Each side gets the contact from its own point of view: collider is the receiver's,
    // otherCollider the one it touched, and the normal flips along with them.
    EXPECT_EQ(crateContacts[0].collider, kit.crate.GetComponent<BoxCollider>());
    EXPECT_EQ(crateContacts[0].otherCollider, &kit.floorBox);
    EXPECT_FALSE(crateContacts[0].trigger);
}

TEST(Contacts, AChainFloorMakesOneContactPerPairAcrossItsEdges) {
    PhysicsTestKit kit;
    std::vector<Vec2> points;
    for (int x = -10; x <= 10; ++x) {
        points.push_back({static_cast<float>(x), 0});
    }
    // 21 points make 20 edges of length 1, all belonging to one collider.
    GameObject& ground = kit.Chain("ground", points, false);
    auto* chain = ground.GetComponent<ChainCollider>();
    kit.Record(ground);
    GameObject& crate = kit.Crate("crate", {-3, 0.5f});
    crate.GetComponent<BoxCollider>()->friction = 0;
    // With no friction on either side the crate keeps its speed of 5 and slides about 6 units in
    // 60 steps, across several edges. Passing from edge to edge must give neither an end nor a
    // second begin.
    chain->friction = 0;
    crate.GetComponent<Rigidbody>()->SetVelocity({5, 0});
    kit.Steps(60);
    EXPECT_EQ(kit.TakeEvents(), (Lines{"ground +solid crate"}));
}

class Deactivation : public ::testing::TestWithParam<bool> {};

TEST_P(Deactivation, EndsContactsAndTheyBeginAgainOnReturn) {
    bool disableColliderOnly = GetParam();
    Resting kit;
    // One switch for both directions, so leaving and returning take the same way out of the world:
    // through the collider or through the whole object.
    auto leave = [&](bool back) {
        if (disableColliderOnly) {
            kit.crate.GetComponent<BoxCollider>()->SetEnabled(back);
        } else {
            kit.crate.SetActive(back);
        }
    };
    leave(false);
    // Asked before any step: queries must miss the crate immediately, while the end events wait
    // for the next step.
    EXPECT_EQ(kit.World().OverlapPoint({0, 0.5f}), nullptr) << "out of the world at once";
    kit.Steps(1);
    if (disableColliderOnly) {
        EXPECT_EQ(kit.TakeEvents(), (Lines{"floor -solid crate", "crate -solid floor"}));
    } else {
        // The crate records too, but an inactive object gets no callbacks, so its own end line is
        // absent. With just the collider disabled the object is active and hears it.
        EXPECT_EQ(kit.TakeEvents(), (Lines{"floor -solid crate"})) << "nothing to an inactive object";
    }
    leave(true);
    kit.Steps(1);
    EXPECT_EQ(kit.TakeEvents(), (Lines{"floor +solid crate", "crate +solid floor"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, Deactivation, ::testing::Values(false, true),
                         [](const auto& tp) { return tp.param ? "colliderDisabled" : "objectInactive"; });

// Removes an object from inside a contact handler.
class RemoveOnTouch : public Component {
public:
    FERNHOP_COMPONENT(RemoveOnTouch)
    bool removeOther = false;
    // By default the component removes the object it sits on; with removeOther it removes the one
    // it touched. Both happen during event delivery.
    void OnTriggerEnter(const Contact& c) override { Remove(removeOther ? *c.other : Object()); }
    void OnCollisionEnter(const Contact& c) override { Remove(removeOther ? *c.other : Object()); }
};

TEST(Removal, DuringAContactHandlerDoesNotCrashAndNothingMoreReachesTheRemoved) {
    PhysicsTestKit kit;
    kit.Floor();
    GameObject& hero = kit.Crate("hero", {0, 0.5f});
    kit.Record(hero);
    for (int i = 0; i < 3; ++i) {
        GameObject& coin = kit.Object("coin" + std::to_string(i), {0, 0.5f});
        kit.Circle(coin, 0.3f).isTrigger = true;
        // Added before the recorder, so the coin is marked for removal while its own recorder is
        // still waiting for the same event.
        coin.AddComponent<RemoveOnTouch>();
        kit.Record(coin);
    }
    // Spans x 0.35 to 0.55, so it overlaps the hero, whose right side is at 0.5, but not the
    // coins, which reach 0.3. It removes the hero while the coins' contacts with him are in play
    // too.
    GameObject& spike = kit.Object("spike", {0.45f, 0.5f});
    kit.Box(spike, {0.2f, 0.2f}).isTrigger = true;
    spike.AddComponent<RemoveOnTouch>()->removeOther = true;
    kit.Frames(3);
    auto lines = kit.TakeEvents();
    for (const auto& l : lines) {
        // rfind from position 0 tests for a prefix. Lines received by the hero are allowed, since
        // he may hear some before the spike removes him.
        EXPECT_EQ(l.rfind("hero", 0), 0u) << "nothing is delivered to a removed object: " << l;
    }
    kit.Frames(3);
    std::vector<std::string> left;
    for (const auto& o : kit.scene->Objects()) {
        left.push_back(o->Name());
    }
    // The coins removed themselves and the spike removed the hero. The spike stays, because its
    // handler removes the other object.
    EXPECT_EQ(left, (Lines{"floor", "spike"}));
}

TEST(Removal, AnObjectRemovedWhileTouchingEndsItsContactsForTheOther) {
    Resting kit;
    kit.scene->Remove(kit.crate);
    kit.Frames(1);
    // The floor must hear the end although the crate is gone; the crate, which also records, hears
    // nothing.
    EXPECT_EQ(kit.TakeEvents(), (Lines{"floor -solid crate"}));
    kit.Frames(2);
    // The end is reported once, and further frames must not repeat it. The floor's body is the one
    // left.
    EXPECT_TRUE(kit.TakeEvents().empty());
    EXPECT_EQ(kit.World().BodyCount(), 1);
}

class Thrower : public Component {
public:
    FERNHOP_COMPONENT(Thrower)
    void OnCollisionEnter(const Contact&) override { throw std::runtime_error("boom"); }
};

TEST(Contacts, AFailingHandlerIsLoggedAndTheOthersStillHearIt) {
    PhysicsTestKit kit;
    GameObject& floor = kit.Floor();
    // Added before the recorder, so the exception is thrown with another handler on the same
    // object still to be served.
    floor.AddComponent<Thrower>();
    kit.Record(floor);
    kit.Crate("crate", {0, 0.5f});
    kit.Steps(2);
    EXPECT_EQ(kit.TakeEvents(), (Lines{"floor +solid crate"}));
    // The entry has to name the component, the callback, the object and the exception text, which
    // is what lets a reader find the failing handler.
    EXPECT_TRUE(kit.context.log.Contains("Thrower.OnCollisionEnter on 'floor' failed: boom"));
}

} // namespace

struct RestingCase {
    const char* name;
    bool moved; // placed beside the resting body and then moved onto it, rather than placed on it
};
void PrintTo(const RestingCase& c, std::ostream* os) {
    *os << c.name;
}

class RestingBody : public ::testing::TestWithParam<RestingCase> {};

// A body at rest falls asleep; a collider without a body of its own, placed or moved onto it, still
// begins its contact (a pack appearing on the standing hero, a flying boss reaching him).
TEST_P(RestingBody, ABodilessColliderPlacedOrMovedOntoASleepingBodyTouchesIt) {
    const RestingCase c = GetParam();
    PhysicsTestKit kit;
    kit.Box(kit.Object("floor", {0, -0.5f}), {20, 1});
    engine::GameObject& crate = kit.Object("crate", {0, 0.5f});
    engine::Rigidbody& body = kit.Body(crate);
    kit.Box(crate, {1, 1});
    // 120 steps are 2.4 s, enough for the resting crate to fall asleep.
    kit.Steps(120);
    // Fatal on purpose: with an awake body the rest would pass without covering the sleeping case.
    ASSERT_FALSE(body.IsAwake());
    kit.events.clear();
    engine::GameObject& pack = kit.Object("pack", c.moved ? engine::Vec2{5, 0.5f} : engine::Vec2{0, 0.5f});
    // The pack has no Rigidbody and the crate is asleep, so neither moves by itself. The contact
    // has to come from the pack being placed or moved.
    kit.Box(pack, {0.5f, 0.5f}).SetTrigger(true);
    kit.Record(pack);
    // In the moved case these steps put the pack into the world at x 5, clear of the crate, so
    // that SetPosition afterwards moves an existing collider rather than placing a new one.
    kit.Steps(2);
    if (c.moved) {
        pack.GetTransform().SetPosition(engine::Vec2{0, 0.5f});
        kit.Steps(2);
    }
    // One begin line in both cases; a start beside the crate must not add an event of its own.
    EXPECT_EQ(kit.events, (std::vector<std::string>{"pack +trigger crate"}));
}

INSTANTIATE_TEST_SUITE_P(Bodiless, RestingBody,
                         ::testing::Values(RestingCase{"placed", false}, RestingCase{"moved", true}),
                         [](const auto& p) { return std::string(p.param.name); });
