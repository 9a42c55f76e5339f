/*
 * Checks the text form of a service script: a comma-separated list of key=outcome items laid over
 * defaults in which everything succeeds. Parse either returns a script or returns nothing and
 * fills in the error text. ToString writes out all the settings, so the tests use it to compare
 * whole scripts.
 */
#include "engine/services/ServiceScript.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

using AdOutcome = ServiceScript::AdOutcome;

TEST(ServiceScriptTest, ParsesItemsOverDefaults) {
    std::string error;
    // Spaces around items are dropped, the case of the outcome is ignored and one trailing comma
    // is accepted. Services that are not named, here score and share, keep their defaults.
    const auto script =
        ServiceScript::Parse(" ads=skip, purchase=FAIL ,auth=fail,interstitial=unfilled,", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->rewardedVideo, AdOutcome::Skip);
    EXPECT_EQ(script->interstitial, AdOutcome::Unfilled);
    EXPECT_EQ(script->purchase, ServiceScript::PurchaseOutcome::Fail);
    EXPECT_EQ(script->leaderboardAuth, ServiceScript::Result::Fail);
    EXPECT_EQ(script->leaderboardReport, ServiceScript::Result::Ok);
    EXPECT_EQ(script->share, ServiceScript::Result::Ok);

    const auto empty = ServiceScript::Parse("", error);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->ToString(), ServiceScript{}.ToString());
    EXPECT_EQ(empty->ToString(),
              "ads=complete,interstitial=complete,purchase=complete,auth=ok,score=ok,share=ok");
}

TEST(ServiceScriptTest, RoundTripsThroughText) {
    ServiceScript script;
    script.rewardedVideo = AdOutcome::Unfilled;
    script.leaderboardReport = ServiceScript::Result::Fail;
    std::string error;
    // Mixes changed and default settings, so a setting that ToString wrote under a key Parse does
    // not know would make this fail.
    const auto parsed = ServiceScript::Parse(script.ToString(), error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->ToString(), script.ToString());
}

TEST(ServiceScriptTest, ErrorsNameTheBadItem) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"ads=maybe",
         "item 1 \"ads=maybe\": unknown outcome \"maybe\" for ads (expected complete, skip, fail or "
         "unfilled)"},
        {"ads=skip,coffee=hot", "item 2 \"coffee=hot\": unknown service \"coffee\""},
        {"ads=skip,purchase", "item 2 \"purchase\": expected key=outcome"},
        {"ads=skip,,auth=ok", "item 2 \"\": empty item"},
        {"purchase=skip", "unknown outcome \"skip\" for purchase (expected complete or fail)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ServiceScript::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
    }
}

} // namespace
} // namespace engine
