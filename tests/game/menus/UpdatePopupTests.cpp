#include "TempFolder.hpp"

#include "DocumentServer.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/services/GameConfig.hpp"
#include "engine/services/ScriptedAdService.hpp"
#include "engine/services/ScriptedHttpFetcher.hpp"
#include "engine/services/ScriptedUrlOpener.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UiElement.hpp"
#include "engine/ui/UiText.hpp"
#include "game/GameComponents.hpp"
#include "game/menus/UpdatePopup.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using game::UpdatePopup;

// Answer registers scripted replies under these two addresses and Build writes the same two into
// the config, so both sides must keep using the constants.
constexpr const char* Ping = "https://fernhop.test/ping";
constexpr const char* Doc = "https://fernhop.test/update.json";

// The arguments are pasted in unescaped, so a quote in one would break the JSON. The control
// character case relies on this: its backslash sequence arrives as a JSON escape.
std::string Document(const std::string& name, const std::string& title = "Fernhop 1.0.4",
                     const std::string& content = "Three new levels") {
    return R"({"version": {"name": ")" + name + R"(", "title": ")" + title + R"(", "content": ")" + content +
           R"("}})";
}

struct VersionCase {
    const char* older;
    const char* newer;
};
// GoogleTest finds this by argument-dependent lookup, so a failing case prints as "1.9 < 1.10" and
// not as raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.older << " < " << c.newer;
}
class VersionOrder : public ::testing::TestWithParam<VersionCase> {};

// Versions compare part by part, whatever the number of digits in each part.
TEST_P(VersionOrder, ComparesPartByPart) {
    auto older = UpdatePopup::GetNumbleOnStringVS(GetParam().older);
    auto newer = UpdatePopup::GetNumbleOnStringVS(GetParam().newer);
    ASSERT_TRUE(older && newer);
    EXPECT_LT(*older, *newer);
}
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionOrder,
    ::testing::Values(VersionCase{"1.2.10", "1.3"}, VersionCase{"1.9.9", "1.10"},
                      VersionCase{"1.0.3", "1.0.4"}, VersionCase{"1.9", "1.10"}, VersionCase{"1", "1.0.1"},
                      VersionCase{"0.999.999", "1"}, VersionCase{"1.0.0", "1.0.0.1"},
                      VersionCase{"1.0.999", "1.0.1000"}, VersionCase{"2999.9.9", "3000.0.0"},
                      VersionCase{"1.2.3.4", "1.2.3.4.0.1"}, VersionCase{"1.2147483646", "1.2147483647"}),
    [](const auto& param) {
        std::string name = std::string(param.param.older) + "_before_" + param.param.newer;
        for (char& c : name) {
            c = c == '.' ? '_' : c;
        }
        return name;
    });

TEST(Versions, EqualTextsPackEquallyAndMalformedOnesAreRefused) {
    EXPECT_EQ(UpdatePopup::GetNumbleOnStringVS("1.3"), UpdatePopup::GetNumbleOnStringVS("1.3.0"));
    EXPECT_EQ(UpdatePopup::GetNumbleOnStringVS("1.0.0.0"), UpdatePopup::GetNumbleOnStringVS("1"));
    EXPECT_EQ(UpdatePopup::GetNumbleOnStringVS("1.0.3")->Packed(), 1000003);
    for (const char* bad :
         {"", ".", "1.", ".1", "1..2", "1.a", "-1", "+1", " 1", "1.2 ", "v1.2", "1.2.3-beta", "1,2",
          "2147483648", "1.99999999999", "1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1"}) {
        EXPECT_EQ(UpdatePopup::GetNumbleOnStringVS(bad), std::nullopt) << "'" << bad << "'";
    }
}

// What "skipvs" holds: the packed number it has always held where the version packs, and for any
// other version a value above every packed one with the exact parts beside it.
struct StoredVersionCase {
    const char* name;
    const char* version;
    int stored;
    bool partsBeside;
};
class StoredVersion : public ::testing::TestWithParam<StoredVersionCase> {};

TEST_P(StoredVersion, ReadsBackEqualAndInOrder) {
    const StoredVersionCase& c = GetParam();
    TempFolder dir("skipvs");
    engine::Log log;
    auto store = engine::ProgressStore::Open(dir.Path(), log);
    auto v = game::GameVersion::Parse(c.version);
    ASSERT_TRUE(v);
    v->Store(*store, "skipvs");
    EXPECT_EQ(store->GetInt("skipvs", -1), c.stored);
    EXPECT_EQ(store->HasKey("skipvs.parts"), c.partsBeside);
    auto back = game::GameVersion::Load(*store, "skipvs");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *v) << back->Text();
    EXPECT_LT(*game::GameVersion::Parse("1.0.0"), *back);
}
INSTANTIATE_TEST_SUITE_P(
    Versions, StoredVersion,
    ::testing::Values(StoredVersionCase{"ThreeParts", "1.0.4", 1000004, false},
                      StoredVersionCase{"LargestPacked", "2147.483.646", 2147483646, false},
                      StoredVersionCase{"FourParts", "1.0.0.1", 2147483647, true},
                      StoredVersionCase{"LargeMinor", "1.0.1000", 2147483647, true},
                      StoredVersionCase{"LargeMajor", "3000.0.0", 2147483647, true},
                      StoredVersionCase{"TopOfPacking", "2147.483.647", 2147483647, true},
                      StoredVersionCase{"LargestParts", "2147483647.2147483647.1.2.3", 2147483647, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Versions, ABrokenStoredVersionSkipsNothing) {
    TempFolder dir("skipvs-broken");
    engine::Log log;
    auto store = engine::ProgressStore::Open(dir.Path(), log);
    EXPECT_FALSE(game::GameVersion::Load(*store, "skipvs"));
    store->SetInt("skipvs", -3);
    EXPECT_FALSE(game::GameVersion::Load(*store, "skipvs"));
    store->SetInt("skipvs", 2147483647);
    EXPECT_EQ(game::GameVersion::Load(*store, "skipvs")->Text(), "2147.483.647") << "no parts beside it";
    store->SetInt("skipvs.parts", 99);
    EXPECT_FALSE(game::GameVersion::Load(*store, "skipvs"));
}

// Mangled documents, from a seeded stream: none may throw, and whatever is accepted stays within the
// panel's limits.
TEST(UpdateDocument, MangledDocumentsNeverThrowNorPassGarbage) {
    const std::string good = Document("1.0.4");
    std::mt19937 random(20261224);
    for (int round = 0; round < 3000; ++round) {
        std::string doc = good;
        int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits && !doc.empty(); ++e) {
            std::size_t at = random() % doc.size();
            switch (random() % 3) {
            case 0:
                doc[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                doc.erase(at, 1 + random() % 8);
                break;
            default:
                doc.insert(at, doc.substr(random() % doc.size(), random() % 12));
                break;
            }
        }
        std::string why;
        std::optional<UpdatePopup::Offer> offer;
        ASSERT_NO_THROW(offer = UpdatePopup::ReadOffer(doc, why)) << doc;
        if (offer) {
            EXPECT_LE(offer->title.size(), 80u) << doc;
            EXPECT_LE(offer->content.size(), 600u) << doc;
            EXPECT_LE(offer->version.Parts().size(), 16u) << doc;
        } else {
            EXPECT_FALSE(why.empty()) << doc;
        }
    }
}

// A headless engine whose "Home" scene is the shipped one, at version 1.0.3 unless told otherwise.
class UpdateFixture : public ::testing::Test {
protected:
    void Build(bool realNetwork = false, const std::string& version = "1.0.3") {
        dataDir = folders.emplace_back("update").Path();
        engine::EngineOptions o;
        o.headless = true;
        o.localServices = realNetwork;
        o.offscreen = offscreen;
        o.dataDir = dataDir;
        o.version = version;
        o.registerComponents = game::RegisterGameComponents;
        engine = std::make_unique<engine::Engine>(o);
        engine->Context().log.SetEchoLevel(engine::Log::Level::Error);
        config.connectivityCheck = Ping;
        config.updateDocument = Doc;
        engine->Context().config = &config;
    }
    void TearDown() override { engine.reset(); }
    void Start() {
        ASSERT_TRUE(engine->LoadScene("Home").empty());
        popup = engine->ActiveScene()->FindObjectOfType<UpdatePopup>();
        ASSERT_NE(popup, nullptr);
    }
    engine::ScriptedHttpFetcher& Http() { return *engine->GetServices().ScriptedHttp(); }
    void Answer(const char* url, std::string body, std::string error = {}) {
        Http().SetResponse(url,
                           engine::HttpResult{error.empty() ? 200 : 0, std::move(body), std::move(error)});
    }
    bool PanelShown() { return popup->panelupdate->ActiveSelf(); }
    std::string Text(const std::string& name) {
        return engine->ActiveScene()->Find(name, true)->GetComponent<engine::UiText>()->text;
    }
    // Runs frames until the check has ended and the prompt's one-second wait is over.
    void Settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        engine->RunFrame();
        while (popup->Checking() && std::chrono::steady_clock::now() < deadline) {
            engine->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        engine->RunSeconds(1.2);
    }
    bool Logged(const std::string& text) { return engine->Context().log.Contains(text); }

    bool offscreen = false;        // draw every frame, for tests of what the panel shows
    std::list<TempFolder> folders; // one per build
    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> engine;
    engine::GameConfig config;
    UpdatePopup* popup = nullptr;
};

TEST_F(UpdateFixture, AFirstStartStoresItsOwnVersionAndFlushesIt) {
    Build();
    Start();
    engine->RunFrame();
    EXPECT_EQ(engine->Store().GetInt("skipvs", 0), 1000003);
    // Opening a second store on the same folder while the engine still runs shows what is really
    // on disk, not what the first store holds in memory.
    engine::Log quiet;
    auto onDisk = engine::ProgressStore::Open(dataDir, quiet);
    EXPECT_EQ(onDisk->GetInt("skipvs", 0), 1000003) << "flushed at once";
    // Lower than the running version's 1000003, so an overwrite at the next start would show.
    engine->Store().SetInt("skipvs", 1000001);
    Start();
    engine->RunFrame();
    EXPECT_EQ(engine->Store().GetInt("skipvs", 0), 1000001) << "a stored value is kept";
}

TEST_F(UpdateFixture, ANewerVersionIsOfferedASecondLaterWithItsTitleAndText) {
    Build();
    Answer(Ping, "pong");
    Answer(Doc, Document("1.0.4"));
    Start();
    engine->RunFrames(3);
    // The connection is tested first, and each address is asked just once.
    EXPECT_EQ(Http().Requests(), (std::vector<std::string>{Ping, Doc}));
    EXPECT_FALSE(PanelShown()) << "not before a second has passed";
    // Puts the banner up first, so that its absence below proves the prompt took it down.
    engine->GetServices().Ads().ShowBanner();
    // Together with the three frames above, this is just past the one-second wait.
    engine->RunSeconds(1.05);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Text("Update Title"), "Fernhop 1.0.4");
    EXPECT_EQ(Text("Update Text"), "Three new levels");
    EXPECT_FALSE(engine->GetServices().Ads().IsBannerVisible());
}

// An offer's text comes from the web: an 80-character title and 600 characters in 40 lines once
// ran past both edges of the panel and over its buttons; now nothing is drawn outside the panel.
TEST_F(UpdateFixture, AnOfferAsLongAsTheDocumentMayHoldIsDrawnInsideThePanel) {
    auto glyphsOutsidePanel = [&](const std::string& title, const std::string& content) {
        offscreen = true;
        Build();
        Answer(Ping, "pong");
        Answer(Doc, Document("1.0.4", title, content));
        Start();
        engine->RunFrames(3);
        engine->RunSeconds(1.1);
        EXPECT_TRUE(PanelShown());
        const auto& panel = popup->panelupdate->GetComponent<engine::UiElement>()->Rect();
        int outside = 0;
        for (const auto& item : engine->Render().DrawList()) {
            const bool glyph = item.screenSpace && item.kind == engine::DrawItem::Kind::Sprite &&
                               item.sprite.empty();
            if (glyph && (item.dest.x < panel.x || item.dest.y < panel.y ||
                          item.dest.x + item.dest.w > panel.x + panel.w ||
                          item.dest.y + item.dest.h > panel.y + panel.h)) {
                ++outside;
            }
        }
        engine.reset();
        return outside;
    };
    std::string longContent;
    for (int line = 0; line < 40; ++line) {
        longContent += "L" + std::to_string(line) + "\\n";
    }
    while (longContent.size() < 595) {
        longContent += "WWWW ";
    }
    const int usual = glyphsOutsidePanel("Fernhop 1.0.4", "Three new levels");
    EXPECT_EQ(glyphsOutsidePanel(std::string(80, 'M'), longContent), usual);
}

TEST_F(UpdateFixture, SkipHoldsThePromptBackUntilAStillNewerVersion) {
    Build();
    Answer(Ping, "pong");
    Answer(Doc, Document("1.0.4"));
    Start();
    Settle();
    ASSERT_TRUE(PanelShown());
    engine->GetInput().PressButton("Skip Button");
    engine->RunFrames(2);
    EXPECT_FALSE(PanelShown());
    // Skip stores the offered version, 1.0.4 as 1000004, in place of the 1000003 stored at the
    // first start.
    EXPECT_EQ(engine->Store().GetInt("skipvs", 0), 1000004);
    EXPECT_TRUE(engine->GetServices().Ads().IsBannerVisible());
    Start();
    Settle();
    EXPECT_FALSE(PanelShown()) << "1.0.4 was skipped";
    // Version 1.0.5 packs to 1000005, above the skipped 1000004, so the prompt may return.
    Answer(Doc, Document("1.0.5"));
    Start();
    Settle();
    EXPECT_TRUE(PanelShown());
}

TEST_F(UpdateFixture, AFourPartVersionIsOfferedSkippedAndHeldBackLikeAnyOther) {
    Build();
    Answer(Ping, "pong");
    Answer(Doc, Document("1.0.3.1"));
    Start();
    Settle();
    ASSERT_TRUE(PanelShown()) << "1.0.3.1 is newer than 1.0.3";
    engine->GetInput().PressButton("Skip Button");
    engine->RunFrames(2);
    EXPECT_EQ(engine->Store().GetInt("skipvs", 0), 2147483647);
    EXPECT_EQ(engine->Store().GetInt("skipvs.4", 0), 1);
    Start();
    Settle();
    EXPECT_FALSE(PanelShown()) << "1.0.3.1 was skipped";
    Answer(Doc, Document("1.0.3.2"));
    Start();
    Settle();
    EXPECT_TRUE(PanelShown());
}

TEST_F(UpdateFixture, LaterAndUpdateDismissThePromptAndUpdateOpensTheStorePage) {
    Build();
    Answer(Ping, "pong");
    Answer(Doc, Document("2.0"));
    Start();
    Settle();
    engine->GetInput().PressButton("Later Button");
    engine->RunFrames(2);
    EXPECT_FALSE(PanelShown());
    // Later leaves the stored number alone, which is why the same offer appears again after the
    // next Start.
    EXPECT_EQ(engine->Store().GetInt("skipvs", 0), 1000003);
    Start();
    Settle();
    engine->GetInput().PressButton("Update Button");
    engine->RunFrames(2);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(engine->GetServices().ScriptedBrowser()->Opened(),
              (std::vector<std::string>{config.storePage + "?id=com.fernhop.game"}));
}

// One way for the check to end quietly, with the two replies and a piece of the log line it must
// leave.
struct QuietCase {
    const char* name;
    std::optional<std::string> ping; // nothing: the network is down
    std::optional<std::string> doc;  // nothing: the document cannot be fetched
    const char* log;
};
void PrintTo(const QuietCase& c, std::ostream* os) {
    *os << c.name;
}
// UpdateFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class QuietCheck : public UpdateFixture, public ::testing::WithParamInterface<QuietCase> {};

// A network fault, an old version or anything malformed ends the check with a log line, no prompt.
TEST_P(QuietCheck, EndsWithoutAPrompt) {
    Build();
    const QuietCase& c = GetParam();
    Answer(Ping, c.ping.value_or(""), c.ping ? "" : "could not connect");
    Answer(Doc, c.doc.value_or(""), c.doc ? "" : "404");
    Start();
    Settle();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Logged(c.log)) << "expected the log line '" << c.log << "'";
    // This is the text the scene's panel starts with, so a refused document must not have written
    // to it, even while it is hidden.
    EXPECT_EQ(Text("Update Title"), "A new version") << "the panel keeps no garbage";
}

// Longer than the 600 characters allowed for the content.
const std::string Long(700, 'x');
// The cases follow the check's stages: connection, fetch, version, JSON shape, field types and
// limits. A control character in the title is refused with the same "too long" line as an overlong
// text.
INSTANTIATE_TEST_SUITE_P(
    Update, QuietCheck,
    ::testing::Values(
        QuietCase{"NoConnection", std::nullopt, Document("1.0.4"), "k có m?ng"},
        QuietCase{"DocumentUnreachable", "pong", std::nullopt, "link ch?t"},
        QuietCase{"SameVersion", "pong", Document("1.0.3"), ""},
        QuietCase{"OlderVersion", "pong", Document("1.0.2"), ""},
        QuietCase{"NotJson", "pong", "{\"version\": {", "not a JSON object"},
        QuietCase{"NotAnObject", "pong", "[1, 2]", "not a JSON object"},
        QuietCase{"NoVersion", "pong", R"({"ver": {}})", "no \"version\" object"},
        QuietCase{"VersionNotAnObject", "pong", R"({"version": "1.0.4"})", "no \"version\" object"},
        QuietCase{"NameNotAVersion", "pong", Document("1.0.4-beta"), "is not a version"},
        QuietCase{"NameOfAnotherType", "pong", R"({"version": {"name": [1], "title": "t", "content": "c"}})",
                  "version.name is not a text"},
        QuietCase{"TitleNotText", "pong", R"({"version": {"name": "1.0.4", "title": 5, "content": "c"}})",
                  "version.title is not a text"},
        QuietCase{"ContentMissing", "pong", R"({"version": {"name": "1.0.4", "title": "t"}})",
                  "version.content is not a text"},
        QuietCase{"ContentTooLong", "pong", Document("1.0.4", "t", Long), "too long"},
        QuietCase{"TitleWithControlCharacters", "pong", Document("1.0.4", "a\\u0007b"), "too long"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UpdateFixture, ANumberedNameStandsForItsText) {
    Build();
    Answer(Ping, "pong");
    // The name is a JSON number here and is read as "1.1", which is above 1.0.3. The unknown
    // member "other" is ignored.
    Answer(Doc, R"({"version": {"name": 1.1, "title": "t", "content": "c"}, "other": true})");
    Start();
    Settle();
    EXPECT_TRUE(PanelShown());
}

TEST_F(UpdateFixture, AnEmptyDocumentAddressNeverPrompts) {
    Build();
    // The ping still succeeds, so the check gets as far as the document and ends with the same log
    // line as an unreachable one.
    config.updateDocument.clear();
    Answer(Ping, "pong");
    Start();
    Settle();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Logged("link ch?t"));
}

TEST_F(UpdateFixture, ItsInstanceIsClearedWithItsScene) {
    Build();
    Start();
    EXPECT_EQ(UpdatePopup::instance, popup);
    // The popup goes with its scene, so the fixture's own pointer must not be used after this.
    engine->NewScene("Elsewhere");
    engine->RunFrame();
    EXPECT_EQ(UpdatePopup::instance, nullptr);
}

// The same check over a real HTTP server on the loopback address, through the worker-thread fetcher.
class UpdateOverHttp : public UpdateFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.IsRunning());
        server.Set("/ping", {200, "pong", 0});
        // Build writes the scripted addresses into the config, so the server's own can only be set
        // after it.
        Build(true);
        config.connectivityCheck = server.Url("/ping");
        config.updateDocument = server.Url("/update.json");
    }
    // The limits are set after loading, when the popup exists, but before Settle runs the first
    // frame. They lie below what the slow and the oversized replies need.
    void StartWithLimits() {
        Start();
        popup->timeoutSeconds = 0.5f;
        popup->maxBytes = 4096;
    }
    // Destroyed before the base fixture's members, but TearDown has ended the engine by then, so
    // the server outlives its client.
    DocumentServer server;
};

TEST_F(UpdateOverHttp, AGoodDocumentPrompts) {
    server.Set("/update.json", {200, Document("1.1"), 0});
    StartWithLimits();
    Settle();
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Text("Update Text"), "Three new levels");
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/ping", "/update.json"}));
}

TEST_F(UpdateOverHttp, AMissingDocumentEndsTheCheck) {
    StartWithLimits();
    Settle();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Logged("link ch?t"));
}

TEST_F(UpdateOverHttp, AServerTooSlowForTheTimeLimitEndsTheCheck) {
    // The last value is the reply's delay in seconds: 2.0 against a time limit of 0.5.
    server.Set("/update.json", {200, Document("1.1"), 2.0});
    StartWithLimits();
    Settle();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Logged("link ch?t"));
}

TEST_F(UpdateOverHttp, ABodyOverTheSizeLimitEndsTheCheck) {
    // The content also breaks the 600-character rule, but the log line shows that the 4096-byte
    // limit stopped the fetch before the document was read.
    server.Set("/update.json", {200, Document("1.1", "t", std::string(5000, 'x')), 0});
    StartWithLimits();
    Settle();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Logged("link ch?t"));
}

TEST_F(UpdateOverHttp, MalformedJsonEndsTheCheck) {
    // The status is 200, so the fetch succeeds and it is the reader that refuses the cut-off text.
    server.Set("/update.json", {200, "{\"version\": {\"name\": \"1.1\",", 0});
    StartWithLimits();
    Settle();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Logged("not a JSON object"));
}

TEST_F(UpdateOverHttp, NoServerAtTheConnectivityAddressEndsTheCheckFirst) {
    config.connectivityCheck = "http://127.0.0.1:1/ping";
    // A valid newer version is on offer, so a prompt would appear if the failed ping were ignored.
    server.Set("/update.json", {200, Document("1.1"), 0});
    StartWithLimits();
    Settle();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Logged("k có m?ng"));
    // The document must not even be requested once the connection test has failed.
    EXPECT_EQ(server.Paths(), std::vector<std::string>{});
}

} // namespace
