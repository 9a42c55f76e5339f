#pragma once

#include "engine/core/Component.hpp"
#include "game/menus/Level.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class UiText;
} // namespace engine

namespace game {

class LevelButton;
class LoadingScreen;

// The level map: one world at a time with its fifteen level buttons, their locks and stars, the
// world's star total, the boss gate at the end of each world, the play menu, the coin label, the
// free-coins video and the way home. Everything it shows comes from the progress store.
//
// With `buttonLevelList` left empty the map copies `levelButtonTemplate` once per level into the
// world panels, fifteen to a panel, captioned "1" … "45".
class LevelManager : public engine::Component {
public:
    FERNHOP_COMPONENT(LevelManager)

    static constexpr int StartBullets = 3; // shots every level played from the map starts with

    engine::UiText* totalStar = nullptr;
    engine::UiText* levelName = nullptr;
    engine::UiText* levelWorld = nullptr;
    engine::UiText* coinText = nullptr;
    std::vector<Level> levelList;
    std::vector<engine::GameObject*> buttonLevelList;
    engine::GameObject* star1 = nullptr;
    engine::GameObject* star2 = nullptr;
    engine::GameObject* star3 = nullptr;
    engine::GameObject* starBackground = nullptr;
    engine::GameObject* boxPrice = nullptr;
    engine::GameObject* boxPriceUnlock = nullptr;
    engine::GameObject* playMenu = nullptr;
    engine::GameObject* nextButton = nullptr;
    engine::GameObject* previousButton = nullptr;
    std::vector<engine::GameObject*> boxImage;
    std::vector<engine::GameObject*> boxImageUnlocked;
    std::vector<engine::GameObject*> listWorldObjs;
    // The lock drawn over boss K's gate (entry K−1) while the gate stays shut.
    std::vector<engine::GameObject*> bossLocks;
    engine::TemplateRef levelButtonTemplate;
    // Found in the scene when left empty.
    LoadingScreen* loadingScreen = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Awake() override;
    void Start() override;

    void updateButton(int w);
    void LoadCoin();
    void FillList();
    void LevelClick(const std::string& level);
    void PlayBoss1();
    void PlayBoss2();
    void PlayBoss3();
    void LoadLevels();
    void CancelLoadLevel();
    void previousWorld();
    void nextWorld();
    void InviteFriend();
    void BackHome();
    void SaveLevel();
    // The play menu's pop: it grows by 0.25 over five frames and shrinks back over the next five.
    void ScaleObject(engine::GameObject* obj);

    int World() const { return world; }
    // The open play menu's choice: a level caption or "Boss1" … "Boss3"; empty when none.
    const std::string& LevelLoad() const { return levelLoad; }

    struct Choice {
        std::string scene;
        int currentLevel = 0;
    };
    // The scene and "CurrentLevel" of a caption: "1" … "45" or "Boss1" … "Boss3"; nothing otherwise.
    static std::optional<Choice> ChoiceOf(std::string_view caption);

private:
    void ShowWorldBackdrop(int w);
    void BuildButtons();
    engine::Task PopCo(std::uint64_t id, engine::Vec3 rest);
    void PlayBoss(int k);
    bool BossGateOpen(int k) const;
    void HookButton(LevelButton& button);
    LoadingScreen* FindLoadingScreen() const;
    int StoredWorld() const;

    std::string levelLoad;
    int world = 1;
    std::array<std::string, 6> listWorld{"", "World 1", "World 2", "World 3", "World 4", "World 5"};
    std::vector<std::uint64_t> hookedButtons;
    engine::SequenceId popSequence = 0;
    std::optional<engine::Vec3> popRestScale;
};

} // namespace game
