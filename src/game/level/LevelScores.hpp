#pragma once

namespace game {

// What level flow asks of the leaderboard controller. The controller lives with the menus, above
// level flow, so level flow knows it only by this face; the controller says when it takes or leaves
// its place.
class LevelScores {
public:
    // The leaderboard controller in use, or null when there is none.
    static LevelScores* Instance() { return current; }

    virtual void submitStar(int star) = 0;
    virtual void submitLevel(int level) = 0;

protected:
    ~LevelScores() = default;
    static void Use(LevelScores* scores) { current = scores; }

private:
    static inline LevelScores* current = nullptr;
};

} // namespace game
