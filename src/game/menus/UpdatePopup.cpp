#include "game/menus/UpdatePopup.hpp"

#include "engine/services/GameConfig.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiText.hpp"
#include "game/menus/AdsManager.hpp"
#include "game/menus/StorePage.hpp"

#include <nlohmann/json.hpp>

#include <memory>

namespace game {

namespace {

constexpr float DefaultTimeout = 10;        // s per fetch
constexpr int DefaultMaxBytes = 64 * 1024;  // bytes of an answer
constexpr double ShowDelay = 1;             // s of game time from the document to the panel
constexpr std::size_t LongestName = 32;     // characters of a version text
constexpr std::size_t LongestTitle = 80;    // characters of the panel's title
constexpr std::size_t LongestContent = 600; // characters of the panel's text
constexpr const char* SkipKey = "skipvs";
constexpr const char* NoConnection = "k có m?ng";
constexpr const char* DeadLink = "link ch?t";

// Printable text only: a control character would draw as garbage.
bool Printable(std::string_view text) {
    // Unsigned, so the bytes of non-ASCII UTF-8 letters count as 0x80 and above and pass; as
    // signed values they would be negative and fall below 0x20.
    for (unsigned char c : text) {
        if (c < 0x20 && c != '\n') {
            return false;
        }
    }
    return true;
}

} // namespace

UpdatePopup* UpdatePopup::instance = nullptr;

UpdatePopup::UpdatePopup() : timeoutSeconds(DefaultTimeout), maxBytes(DefaultMaxBytes) {}

void UpdatePopup::Fields(engine::FieldVisitor& v) {
    v.Field("title", title);
    v.Field("content", content);
    v.Field("panelupdate", panelupdate);
    v.Field("timeoutSeconds", timeoutSeconds);
    v.Field("maxBytes", maxBytes);
}

void UpdatePopup::Methods(engine::MethodList& m) {
    m.Add("OnClicLater", [this] { OnClicLater(); });
    m.Add("OnClicSkipVs", [this] { OnClicSkipVs(); });
    m.Add("OnClicUpDate", [this] { OnClicUpDate(); });
}

void UpdatePopup::Awake() {
    instance = this;
}

void UpdatePopup::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

std::optional<GameVersion> UpdatePopup::GetNumbleOnStringVS(std::string_view nameVs) {
    return GameVersion::Parse(nameVs);
}

std::optional<UpdatePopup::Offer> UpdatePopup::ReadOffer(std::string_view document, std::string& why) {
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value, which
    // the next check catches.
    nlohmann::json doc = nlohmann::json::parse(document, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "the update document is not a JSON object";
        return std::nullopt;
    }
    auto v = doc.find("version");
    if (v == doc.end() || !v->is_object()) {
        why = "the update document has no \"version\" object";
        return std::nullopt;
    }
    // Reads one text field of the version object into `out`, or sets `why` and returns false. The
    // length limit counts bytes, so accented letters use up more than one each.
    auto text = [&](const char* field, std::size_t longest, std::string& out) {
        auto it = v->find(field);
        if (it == v->end() || !it->is_string()) {
            why = std::string("version.") + field + " is not a text";
            return false;
        }
        out = it->get<std::string>();
        if (out.size() > longest || !Printable(out)) {
            why = std::string("version.") + field + " is too long or holds control characters";
            return false;
        }
        return true;
    };
    Offer offer;
    std::string name;
    // A JSON number such as 1.3 is turned into the text "1.3" and then goes through the same
    // version check as a string.
    if (auto n = v->find("name"); n != v->end() && n->is_number()) {
        name = n->dump(); // a number stands for its text
    } else if (!text("name", LongestName, name)) {
        return std::nullopt;
    }
    auto number = GetNumbleOnStringVS(name);
    if (!number) {
        why = "version.name '" + name.substr(0, LongestName) + "' is not a version";
        return std::nullopt;
    }
    offer.version = *number;
    // The first field that fails ends the chain, so `why` names that field.
    if (!text("title", LongestTitle, offer.title) || !text("content", LongestContent, offer.content)) {
        return std::nullopt;
    }
    return offer;
}

void UpdatePopup::Start() {
    engine::Services* services = Context().services;
    engine::ProgressStore* store = Context().store;
    if (services == nullptr || store == nullptr) {
        return;
    }
    auto own = GetNumbleOnStringVS(services->Device().Version());
    if (!store->HasKey(SkipKey) && own) {
        own->Store(*store, SkipKey);
        store->Flush();
    }
    StartSequence(GetDataInternet());
}

engine::Task UpdatePopup::GetDataInternet() {
    checking = true;
    engine::Services& services = *Context().services;
    const engine::GameConfig fallback;
    const engine::GameConfig& config = Context().config != nullptr ? *Context().config : fallback;
    // Scene data may leave the limits at nonsense; the fetch is never without them.
    const std::size_t limit = static_cast<std::size_t>(maxBytes > 0 ? maxBytes : DefaultMaxBytes);
    const double timeout = timeoutSeconds > 0 ? timeoutSeconds : DefaultTimeout;
    std::shared_ptr<engine::HttpRequest> ping =
        services.Http().Fetch(config.connectivityCheck, timeout, limit);
    while (!ping->Done()) {
        co_await engine::NextFrame();
    }
    if (!ping->Result().Ok()) {
        Context().log.Debug(NoConnection);
        checking = false;
        co_return;
    }
    std::shared_ptr<engine::HttpRequest> doc = services.Http().Fetch(config.updateDocument, timeout, limit);
    while (!doc->Done()) {
        co_await engine::NextFrame();
    }
    checking = false;
    if (!doc->Result().Ok()) {
        Context().log.Debug(DeadLink);
        co_return;
    }
    checkStr = doc->Result().body;
    std::string why;
    auto offer = ReadOffer(checkStr, why);
    if (!offer) {
        Context().log.Debug("update check: " + why);
        co_return;
    }
    auto own = GetNumbleOnStringVS(services.Device().Version());
    if (!own) {
        Context().log.Debug("update check: the running version '" + services.Device().Version() +
                            "' is not a version");
        co_return;
    }
    // A missing or broken "skipvs" skips nothing.
    GameVersion skipped;
    if (Context().store != nullptr) {
        skipped = GameVersion::Load(*Context().store, SkipKey).value_or(GameVersion());
    }
    if (*own < offer->version && skipped < offer->version) {
        if (title != nullptr) {
            title->text = offer->title;
        }
        if (content != nullptr) {
            content->text = offer->content;
        }
        StartSequence(UpdateVs());
    }
}

engine::Task UpdatePopup::UpdateVs() {
    co_await engine::WaitSeconds(ShowDelay);
    if (panelupdate != nullptr) {
        panelupdate->SetActive(true);
        // The banner is hidden only when the panel really opens; Dismiss brings it back.
        if (AdsManager* ads = AdsManager::Instance()) {
            ads->HideBanner();
        }
    }
}

// Shared first step of all three buttons. Later does nothing more, so "skipvs" keeps its value and
// the same offer can return at the next check.
void UpdatePopup::Dismiss() {
    if (panelupdate != nullptr) {
        panelupdate->SetActive(false);
    }
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBanner();
    }
}

void UpdatePopup::OnClicLater() {
    Dismiss();
}

void UpdatePopup::OnClicSkipVs() {
    Dismiss();
    std::string why;
    auto offer = ReadOffer(checkStr, why);
    if (offer && Context().store != nullptr) {
        offer->version.Store(*Context().store, SkipKey);
        Context().store->Flush();
    }
}

void UpdatePopup::OnClicUpDate() {
    Dismiss();
    // Opening the store page does not touch "skipvs", so the offer can come back until the newer
    // version is running.
    OpenStorePage(Context());
}

} // namespace game
