#include "launch/LevelTrace.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/services/LocalLeaderboardService.hpp"
#include "engine/services/ScriptedLeaderboardService.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/bosses/Boss1.hpp"
#include "game/bosses/Boss2.hpp"
#include "game/bosses/Boss3.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/menus/LevelManager.hpp"
#include "game/menus/SettingsPanel.hpp"
#include "game/menus/ShopManager.hpp"
#include "game/menus/UpdatePopup.hpp"
#include "game/player/PlayerController.hpp"

#include <nlohmann/json.hpp>

namespace game {

// Mode "w" empties an existing file. A failed open leaves out null, which WriteFrame and the
// destructor both test.
LevelTrace::LevelTrace(const std::filesystem::path& file) : out(std::fopen(file.string().c_str(), "w")) {}

LevelTrace::~LevelTrace() {
    if (out) {
        std::fclose(out);
    }
}

namespace {

bool Showing(const engine::GameObject* o) {
    return o != nullptr && o->ActiveInHierarchy();
}

std::string_view OverlayName(engine::ServiceOverlays::Modal modal) {
    switch (modal) {
    case engine::ServiceOverlays::Modal::Interstitial:
        return "interstitial";
    case engine::ServiceOverlays::Modal::RewardedVideo:
        return "rewarded video";
    case engine::ServiceOverlays::Modal::Purchase:
        return "purchase";
    case engine::ServiceOverlays::Modal::Leaderboard:
        return "leaderboard";
    case engine::ServiceOverlays::Modal::None:
        break;
    }
    return "";
}

} // namespace

// The arena's boss: where it is, the hits it still needs and, for the third, its phase.
nlohmann::json LevelTrace::Boss(engine::Scene& scene) {
    using nlohmann::json;
    auto at = [](const engine::Component& c, int blood) {
        const engine::Vec3 p = c.GetTransform().Position();
        return json{{"x", p.x}, {"y", p.y}, {"blood", blood}};
    };
    if (const Boss1* b = scene.FindObjectOfType<Boss1>()) {
        return at(*b, b->blood);
    }
    if (const Boss2* b = scene.FindObjectOfType<Boss2>()) {
        return at(*b, b->blood);
    }
    if (const Boss3* b = scene.FindObjectOfType<Boss3>()) {
        json line = at(*b, b->blood);
        line["special"] = b->isSpecial || b->isStartSpecial;
        return line;
    }
    return nullptr;
}

// The front end's open panels: the map with its world and play menu, the shop, the settings, the
// leaderboard screen, the update prompt and any service screen over the game, with its focus.
nlohmann::json LevelTrace::Panels(engine::Engine& engine, engine::Scene* scene) {
    using nlohmann::json;
    json panels = json::object();
    if (scene == nullptr) {
        return panels;
    }
    if (LevelManager* map = scene->FindObjectOfType<LevelManager>()) {
        panels["map"] = {{"world", map->World()}, {"playMenu", Showing(map->playMenu)}};
    }
    if (ShopManager* shop = scene->FindObjectOfType<ShopManager>()) {
        panels["shop"] = Showing(shop->shopMenu);
    }
    bool settings = false;
    for (SettingsPanel* s : scene->FindObjectsOfType<SettingsPanel>()) {
        settings = settings || Showing(s->panel);
    }
    panels["settings"] = settings;
    if (UpdatePopup* update = scene->FindObjectOfType<UpdatePopup>()) {
        panels["update"] = Showing(update->panelupdate);
    }
    engine::Services& services = engine.GetServices();
    const bool boardsOpen =
        services.LocalLeaderboards() != nullptr ? services.LocalLeaderboards()->IsScreenOpen() : false;
    panels["leaderboard"] = boardsOpen;
    if (const auto* scripted = services.ScriptedLeaderboards()) {
        panels["leaderboardScreens"] = scripted->ScreensShown();
    }
    if (engine.Ui() != nullptr && engine.Ui()->Overlays().IsModal()) {
        const engine::ServiceOverlays& overlays = engine.Ui()->Overlays();
        panels["overlay"] = {{"kind", OverlayName(overlays.Current())},
                             {"focus", engine::ServiceOverlays::ControlName(overlays.Focused())}};
    }
    return panels;
}

std::string LevelTrace::Line(engine::Engine& engine) {
    using nlohmann::json;
    engine::Scene* scene = engine.ActiveScene();
    json line = {
        {"frame", engine.Frame()}, {"t", engine.Context().time.time}, {"scene", scene ? scene->Name() : ""}};
    json hero = nullptr;
    PlayerController* player = scene ? scene->FindObjectOfType<PlayerController>(true) : nullptr;
    if (player) {
        engine::GameObject& o = player->Object();
        engine::Vec3 p = o.GetTransform().Position();
        engine::Vec2 v = player->playerRigid ? player->playerRigid->Velocity() : engine::Vec2{};
        hero = {{"x", p.x},
                {"y", p.y},
                {"vx", v.x},
                {"vy", v.y},
                {"tag", o.Tag()},
                {"layer", o.Layer()},
                {"state", static_cast<int>(player->statePlayer)},
                {"dead", player->isDead},
                {"ground", player->isGround},
                {"cling", player->isCling}};
    }
    line["hero"] = hero;
    GameController* flow = scene ? scene->FindObjectOfType<GameController>(true) : nullptr;
    GameDataController* data = scene ? scene->FindObjectOfType<GameDataController>(true) : nullptr;
    line["blood"] = flow ? json(flow->blood) : json(nullptr);
    line["coin"] = data ? json(data->coin) : json(nullptr);
    line["bullet"] = data ? json(data->bullet) : json(nullptr);
    line["stars"] = data ? json(data->starsInLevel) : json(nullptr);
    json camera = nullptr;
    if (engine::Camera* cam = scene ? scene->FindObjectOfType<engine::Camera>() : nullptr) {
        engine::Vec3 c = cam->GetTransform().Position();
        camera = {{"x", c.x}, {"y", c.y}, {"size", cam->orthographicSize}};
    }
    line["camera"] = camera;
    json menus = json::array();
    if (flow) {
        for (engine::GameObject* m :
             {flow->pauseMenu, flow->gameOverMenu, flow->winGameMenu, flow->continueMenu}) {
            if (m && m->ActiveInHierarchy()) {
                menus.push_back(m->Name());
            }
        }
    }
    line["menus"] = menus;
    if (scene) {
        line["boss"] = Boss(*scene);
        json others = json::array();
        // What a fight puts out at run time (drops, minions, bees, packs, shots) and the arena's
        // hives, so a boss demo can be checked against where its dangers were.
        for (const auto& o : scene->Objects()) {
            const std::string& name = o->Name();
            if (o->Removed() || !o->ActiveInHierarchy() || name.starts_with("Coin") ||
                !(name.ends_with("(Clone)") || name.starts_with("Hive"))) {
                continue;
            }
            const engine::Vec3 p = o->GetTransform().Position();
            others.push_back({{"name", name}, {"x", p.x}, {"y", p.y}});
        }
        line["others"] = others;
    }
    line["panels"] = Panels(engine, scene);
    const engine::UiButton* focused = engine.Ui() != nullptr ? engine.Ui()->Focus().Focused() : nullptr;
    const bool focusShown = engine.Ui() != nullptr && engine.Ui()->Focus().Shown();
    line["focus"] = focused != nullptr && focusShown ? json(focused->Object().Name()) : json(nullptr);
    return line.dump();
}

void LevelTrace::WriteFrame(engine::Engine& engine) {
    if (!out) {
        return;
    }
    std::string text = Line(engine);
    text += '\n';
    // stdio buffers the text, so the last lines may reach the file only when the destructor closes
    // it.
    std::fwrite(text.data(), 1, text.size(), out);
}

} // namespace game
