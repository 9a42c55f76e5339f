#include "CoreTestKit.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace engine;

namespace {

// Throws from the one lifecycle call it is told to; counts its frame steps.
class Faulty final : public Component {
public:
    FERNHOP_COMPONENT(Faulty)
    std::string failIn;
    int updates = 0;

    void Fail(const char* phase) const {
        if (failIn == phase) {
            throw std::runtime_error(std::string("broken ") + phase);
        }
    }
    void Awake() override { Fail("Awake"); }
    void OnEnable() override { Fail("OnEnable"); }
    void Start() override { Fail("Start"); }
    void FixedUpdate() override { Fail("FixedUpdate"); }
    void Update() override {
        ++updates;
        Fail("Update");
    }
    void OnDisable() override { Fail("OnDisable"); }
    void OnDestroy() override { Fail("OnDestroy"); }
};

class ThrowsAnInt final : public Component {
public:
    FERNHOP_COMPONENT(ThrowsAnInt)
    void Update() override { throw 7; }
};

class Counter final : public Component {
public:
    FERNHOP_COMPONENT(Counter)
    int updates = 0;
    void Update() override { ++updates; }
};

class LifecycleGuard : public ::testing::TestWithParam<const char*> {};

// The faulty component is woken the way a loaded scene wakes its objects (fields set, then
// construction finished), runs, is switched off and on, and removed; the failure is logged with its
// phase and the object's name, and the scene's other objects go on.
TEST_P(LifecycleGuard, AThrowingCallIsLoggedAndTheGameGoesOn) {
    const std::string phase = GetParam();
    CoreTestKit kit;
    auto* healthy = kit.scene->CreateObject("Healthy").AddComponent<Counter>();
    auto& o = kit.scene->CreateObjectDeferred("Broken");
    o.AddComponent<Faulty>()->failIn = phase;
    ASSERT_NO_THROW({
        kit.scene->FinishConstruction(o);
        kit.Frames(3);
        o.SetActive(false);
        o.SetActive(true);
        kit.Frames(1);
        kit.scene->Remove(o);
        kit.Frames(1);
    });
    EXPECT_EQ(healthy->updates, 5);
    EXPECT_TRUE(kit.context.log.Contains("Faulty." + phase + " on 'Broken' failed: broken " + phase))
        << "log holds " << kit.context.log.Lines().size() << " lines";
}

INSTANTIATE_TEST_SUITE_P(Core, LifecycleGuard,
                         ::testing::Values("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "OnDisable",
                                           "OnDestroy"),
                         [](const auto& param) { return std::string(param.param); });

TEST(LifecycleGuardOther, AThrowOfSomethingThatIsNoExceptionIsLoggedToo) {
    CoreTestKit kit;
    auto* healthy = kit.scene->CreateObject("Healthy").AddComponent<Counter>();
    kit.scene->CreateObject("Odd").AddComponent<ThrowsAnInt>();
    ASSERT_NO_THROW(kit.Frames(2));
    EXPECT_EQ(healthy->updates, 2);
    EXPECT_TRUE(kit.context.log.Contains("ThrowsAnInt.Update on 'Odd' failed with an unknown exception"));
}

} // namespace
