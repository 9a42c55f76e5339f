#pragma once

#include "engine/core/Component.hpp"
#include "game/level/LevelScores.hpp"

#include <string>

namespace engine {
class LeaderboardService;
}

namespace game {

// Connects the game to the leaderboard service: the level board (the stored current level) and the
// star board (lifetime stars). Signs in only on request; reports both scores and shows the boards.
class LeaderboardController : public engine::Component, public LevelScores {
public:
    FERNHOP_COMPONENT(LeaderboardController)

    // The controller of the current scene, or null when it holds none.
    static LeaderboardController* instance;
    static LeaderboardController* Instance();

    // The boards' identifiers, from the configuration's "leaderboards" ("level", "stars"); the
    // built-in defaults where it names none.
    std::string LevelBoardId() const;
    std::string StarBoardId() const;

    void Methods(engine::MethodList& m) override;
    void Awake() override;
    void OnDestroy() override;

    // Signs the player in, then reports both scores whatever the outcome.
    void Connect();
    void showLeaderBoardsUI();
    void submitStar(int star) override;
    // Reports the stored current level; the argument is not consulted.
    void submitLevel(int level) override;

private:
    engine::LeaderboardService* Service() const;
};

} // namespace game
