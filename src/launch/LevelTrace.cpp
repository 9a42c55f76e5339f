/*
 * Records the running game as text, one JSON object per frame, for the launcher's frame-end hook.
 * Each WriteFrame call has Line look up the active scene's objects afresh, so nothing is held
 * across a scene change, and then appends the result to the file opened at construction. Whatever
 * the scene lacks is written as null, so the keys stay the same in every line.
 */
#include "launch/LevelTrace.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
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

std::string LevelTrace::Line(engine::Engine& engine) {
    using nlohmann::json;
    engine::Scene* scene = engine.ActiveScene();
    // A braced list of pairs that each start with a string becomes a JSON object; one entry of
    // another shape would turn it into an array.
    json line = {
        {"frame", engine.Frame()}, {"t", engine.Context().time.time}, {"scene", scene ? scene->Name() : ""}};
    json hero = nullptr;
    PlayerController* player = scene ? scene->FindObjectOfType<PlayerController>(true) : nullptr;
    if (player) {
        engine::GameObject& o = player->Object();
        engine::Vec3 p = o.GetTransform().Position();
        // Without a rigidbody the hero still gets a line, with zero velocity.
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
    // Null means there is no controller, as distinct from a real count of 0.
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
            // With no menu showing, the list stays an empty array, not null.
            if (m && m->ActiveInHierarchy()) {
                menus.push_back(m->Name());
            }
        }
    }
    line["menus"] = menus;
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
