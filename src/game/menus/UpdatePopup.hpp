#pragma once

#include "engine/core/Component.hpp"
#include "game/menus/GameVersion.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class UiText;
} // namespace engine

namespace game {

// Offers a newer version of the game: when its scene starts it checks the connection, fetches the
// update document and, for a version newer than the running one and than the one the player
// skipped ("skipvs"), shows a panel with later, skip and update. Every fault of the network or of
// the document ends the check quietly with a debug-log line.
class UpdatePopup : public engine::Component {
public:
    FERNHOP_COMPONENT(UpdatePopup)

    // The prompt of the current scene; null once its scene is gone.
    static UpdatePopup* instance;

    engine::UiText* title = nullptr;
    engine::UiText* content = nullptr;
    engine::GameObject* panelupdate = nullptr;
    float timeoutSeconds; // s each of the two fetches may take
    int maxBytes;         // the largest answer read

    // What the document offers.
    struct Offer {
        GameVersion version;
        std::string title;
        std::string content;
    };

    UpdatePopup();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnClicLater();
    void OnClicSkipVs();
    void OnClicUpDate();

    // "1.2.10" → the version, compared part by part; nothing for any text that is not one.
    static std::optional<GameVersion> GetNumbleOnStringVS(std::string_view nameVs);
    // The offer of an update document; nothing, with `why` set, for anything malformed.
    static std::optional<Offer> ReadOffer(std::string_view document, std::string& why);

    bool Checking() const { return checking; }

private:
    engine::Task GetDataInternet();
    engine::Task UpdateVs();
    void Dismiss();

    std::string checkStr;
    bool checking = false;
};

} // namespace game
