#include "game/menus/LeaderboardController.hpp"

#include "engine/services/GameConfig.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/rules/GameFacts.hpp"

#include <cstdint>

namespace game {

LeaderboardController* LeaderboardController::instance = nullptr;

namespace {

std::string BoardId(const engine::EngineContext& context, const std::string& key) {
    std::string id = context.config != nullptr ? context.config->Leaderboard(key) : std::string{};
    return id.empty() ? engine::GameConfig{}.Leaderboard(key) : id;
}

} // namespace

std::string LeaderboardController::LevelBoardId() const {
    return BoardId(Context(), "level");
}

std::string LeaderboardController::StarBoardId() const {
    return BoardId(Context(), "stars");
}

LeaderboardController* LeaderboardController::Instance() {
    return instance;
}

void LeaderboardController::Methods(engine::MethodList& m) {
    m.Add("Connect", [this] { Connect(); });
    m.Add("showLeaderBoardsUI", [this] { showLeaderBoardsUI(); });
}

void LeaderboardController::Awake() {
    instance = this;
    Use(this);
    if (engine::LeaderboardService* boards = Service()) {
        boards->SetBoardTitle(LevelBoardId(), "Level");
        boards->SetBoardTitle(StarBoardId(), "Stars won");
    }
}

void LeaderboardController::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
        Use(nullptr);
    }
}

engine::LeaderboardService* LeaderboardController::Service() const {
    return Context().services != nullptr ? &Context().services->Leaderboards() : nullptr;
}

void LeaderboardController::Connect() {
    engine::LeaderboardService* boards = Service();
    if (boards == nullptr) {
        return;
    }
    // The callback comes from the service's update on a later frame; by then this controller's
    // scene may be gone, so it reads the store through the context rather than through `this`.
    engine::EngineContext* context = &Context();
    const std::string starBoard = StarBoardId();
    const std::string levelBoard = LevelBoardId();
    boards->Authenticate([context, boards, starBoard, levelBoard](bool) {
        int stars = context->store != nullptr ? context->store->GetInt(GameFacts::StarsAchievementKey, 0) : 0;
        int level = context->store != nullptr ? context->store->GetInt(GameFacts::CurrentLevelKey, 1) : 1;
        boards->ReportScore(starBoard, static_cast<std::int64_t>(stars));
        boards->ReportScore(levelBoard, static_cast<std::int64_t>(level));
    });
}

void LeaderboardController::showLeaderBoardsUI() {
    engine::LeaderboardService* boards = Service();
    if (boards == nullptr) {
        return;
    }
    int stars = Context().store != nullptr ? Context().store->GetInt(GameFacts::StarsAchievementKey, 0) : 0;
    submitStar(stars);
    submitLevel(0);
    boards->ShowLeaderboards();
}

void LeaderboardController::submitStar(int star) {
    if (engine::LeaderboardService* boards = Service()) {
        boards->ReportScore(StarBoardId(), static_cast<std::int64_t>(star));
    }
}

void LeaderboardController::submitLevel(int /*level*/) {
    engine::LeaderboardService* boards = Service();
    if (boards == nullptr) {
        return;
    }
    int stored = Context().store != nullptr ? Context().store->GetInt(GameFacts::CurrentLevelKey, 1) : 1;
    boards->ReportScore(LevelBoardId(), static_cast<std::int64_t>(stored));
}

} // namespace game
