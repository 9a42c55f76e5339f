#include "game/menus/LevelManager.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/ParallaxLayer.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiElement.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/CoinPurse.hpp"
#include "game/level/LoadingScreen.hpp"
#include "game/menus/AdsManager.hpp"
#include "game/menus/LevelButton.hpp"
#include "game/rules/GameFacts.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace game {

namespace {

constexpr int LevelCount = 45;      // ordinary levels
constexpr int LevelsPerWorld = 15;  // levels on one world panel
constexpr int Worlds = 3;           // worlds, each ending in its boss
constexpr int MapMusic = 13;        // MusicPlay value of the map track
constexpr int GridColumns = 5;      // level buttons per row of a panel
constexpr float GridSpacingX = 150; // px between the centres of two buttons in a row
constexpr float GridSpacingY = 132; // px between the centres of two rows
constexpr float GridOffsetX = -60;  // px the grid sits left of the panel's centre, leaving room for the gate
// Far shorter than a frame, so the pop is paced by frames and not by this length.
constexpr double PopStep = 0.0001;  // s of game time per step of the pop
constexpr int PopSteps = 5;         // steps out, then as many back
constexpr float PopGrowth = 0.05f;  // scale added per step on each axis
constexpr const char* StarsOutOf = "/45"; // written after a world's star total

// Many of the map's scene references are optional, so a missing object is passed over here and
// callers need no null check of their own.
void SetShown(engine::GameObject* obj, bool shown) {
    if (obj != nullptr) {
        obj->SetActive(shown);
    }
}

// Gives null for an index outside the list, which SetShown and the picture copying in PlayBoss
// accept, so a scene may hold fewer pictures than there are worlds.
engine::GameObject* Entry(const std::vector<engine::GameObject*>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                               : nullptr;
}

void ButtonSound() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->ButtonClick();
    }
}

// The number counts only when it takes up the whole text: "12" gives 12, while "12a", "-3", an
// empty text and a number too large for int give nothing. Leading zeros pass, so "07" gives 7 and
// ChoiceOf has to turn it away itself.
std::optional<int> DecimalOf(std::string_view text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || text.front() == '-' || text.front() == '+' || ec != std::errc{} ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    return n;
}

} // namespace

void LevelManager::Fields(engine::FieldVisitor& v) {
    v.Field("totalStar", totalStar);
    v.Field("levelName", levelName);
    v.Field("levelWorld", levelWorld);
    v.Field("coinText", coinText);
    v.Field("buttonLevelList", buttonLevelList);
    v.Field("star1", star1);
    v.Field("star2", star2);
    v.Field("star3", star3);
    v.Field("starBackground", starBackground);
    v.Field("boxPrice", boxPrice);
    v.Field("boxPriceUnlock", boxPriceUnlock);
    v.Field("playMenu", playMenu);
    v.Field("nextButton", nextButton);
    v.Field("previousButton", previousButton);
    v.Field("boxImage", boxImage);
    v.Field("boxImageUnlocked", boxImageUnlocked);
    v.Field("listWorldObjs", listWorldObjs);
    v.Field("bossLocks", bossLocks);
    v.Field("levelButtonTemplate", levelButtonTemplate);
    v.Field("loadingScreen", loadingScreen);
}

void LevelManager::Methods(engine::MethodList& m) {
    m.AddInt("updateButton", [this](int w) { updateButton(w); });
    m.Add("LoadCoin", [this] { LoadCoin(); });
    m.Add("FillList", [this] { FillList(); });
    m.AddString("LevelClick", [this](const std::string& level) { LevelClick(level); });
    m.Add("PlayBoss1", [this] { PlayBoss1(); });
    m.Add("PlayBoss2", [this] { PlayBoss2(); });
    m.Add("PlayBoss3", [this] { PlayBoss3(); });
    m.Add("LoadLevels", [this] { LoadLevels(); });
    m.Add("CancelLoadLevel", [this] { CancelLoadLevel(); });
    m.Add("previousWorld", [this] { previousWorld(); });
    m.Add("nextWorld", [this] { nextWorld(); });
    m.Add("InviteFriend", [this] { InviteFriend(); });
    m.Add("BackHome", [this] { BackHome(); });
    m.Add("SaveLevel", [this] { SaveLevel(); });
}

void LevelManager::CheckPlacement(engine::PlacementCheck& check) const {
    // Placed buttons are enough on their own; the template and the panels matter only when the map
    // has to make the buttons.
    if (!buttonLevelList.empty()) {
        return;
    }
    if (levelButtonTemplate.Empty()) {
        check.Problem(Object(), "levelButtonTemplate",
                      "the map has no level buttons and no template to make them");
    } else if (static_cast<int>(listWorldObjs.size()) < Worlds) {
        check.Problem(Object(), "listWorldObjs",
                      "the map needs one panel per world for the buttons it makes");
    }
}

void LevelManager::Awake() {
    // Has to come before the records are made, since levelList takes its length and its captions
    // from the buttons.
    if (buttonLevelList.empty()) {
        BuildButtons();
    }
    // Entry i pairs with button i; a button placed with unLock = 1 is open whatever the store says.
    levelList.clear();
    for (engine::GameObject* obj : buttonLevelList) {
        LevelButton* b = obj != nullptr ? obj->GetComponent<LevelButton>() : nullptr;
        Level level;
        if (b != nullptr) {
            level.levelText = b->Caption();
            level.unlock = b->unLock;
            level.isInteracthable = b->unLock == 1;
        }
        // Pushed even for a null entry or an object without a LevelButton, so that the indices of
        // both lists stay aligned.
        levelList.push_back(level);
    }
}

void LevelManager::BuildButtons() {
    if (levelButtonTemplate.Empty()) {
        return;
    }
    for (int n = 1; n <= LevelCount; ++n) {
        int index = (n - 1) % LevelsPerWorld;
        engine::GameObject* panel = Entry(listWorldObjs, (n - 1) / LevelsPerWorld);
        engine::GameObject* copy = Instantiate(levelButtonTemplate);
        if (copy == nullptr) {
            return; // the factory has logged the missing template
        }
        copy->SetName("Level Button " + std::to_string(n));
        if (panel != nullptr) {
            copy->SetParent(panel, false);
        }
        if (auto* element = copy->GetComponent<engine::UiElement>()) {
            element->anchor = {0.5f, 0.5f};
            element->position = {GridOffsetX +
                                     GridSpacingX * static_cast<float>(index % GridColumns - GridColumns / 2),
                                 GridSpacingY * static_cast<float>(index / GridColumns - 1)};
        }
        if (auto* b = copy->GetComponent<LevelButton>(); b != nullptr && b->levelText != nullptr) {
            b->SetCaption(std::to_string(n));
        }
        buttonLevelList.push_back(copy);
    }
}

int LevelManager::StoredWorld() const {
    int w = Context().store != nullptr ? Context().store->GetInt(GameFacts::WorldKey, 1) : 1;
    // The store is a file on the device: a world outside the map would index past its titles.
    return w >= 1 && w <= Worlds ? w : 1;
}

void LevelManager::Start() {
    if (engine::ProgressStore* store = Context().store) {
        store->SetInt("Level1", 1);
        store->SetInt(GameFacts::BulletKey, StartBullets);
    }
    world = StoredWorld();
    updateButton(world);
    LoadCoin();
    FillList();
    if (AudioController* audio = AudioController::Instance()) {
        audio->MusicPlay(MapMusic);
    }
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HideBanner();
    }
}

void LevelManager::updateButton(int w) {
    w = std::clamp(w, 1, Worlds);
    world = w;
    SetShown(previousButton, w != 1);
    SetShown(nextButton, w != Worlds);
    if (levelWorld != nullptr) {
        levelWorld->text = listWorld[static_cast<std::size_t>(w)];
    }
    for (int i = 0; i < static_cast<int>(listWorldObjs.size()); ++i) {
        SetShown(listWorldObjs[static_cast<std::size_t>(i)], i + 1 == w);
    }
    engine::ProgressStore* store = Context().store;
    if (totalStar != nullptr) {
        int stars = store != nullptr ? store->GetInt(GameFacts::TotalStarsKey(w), 0) : 0;
        totalStar->text = std::to_string(stars) + StarsOutOf;
    }
    if (store != nullptr) {
        store->SetInt(GameFacts::WorldKey, w);
    }
    ShowWorldBackdrop(w);
}

// The map's sky and hills are those of the world it shows: grassland, desert, snow.
void LevelManager::ShowWorldBackdrop(int w) {
    static constexpr std::array<std::string_view, Worlds> Themes{"grass", "desert", "snow"};
    const std::string_view theme = Themes[static_cast<std::size_t>(std::clamp(w, 1, Worlds) - 1)];
    for (engine::ParallaxLayer* layer : GetScene().FindObjectsOfType<engine::ParallaxLayer>(true)) {
        std::string& sprite = layer->sprite;
        if (!sprite.starts_with("bg/")) {
            continue;
        }
        for (std::string_view other : Themes) {
            const std::string prefix = "bg/" + std::string(other) + "/";
            if (sprite.starts_with(prefix)) {
                sprite = "bg/" + std::string(theme) + "/" + sprite.substr(prefix.size());
                break;
            }
        }
    }
}

void LevelManager::LoadCoin() {
    if (coinText != nullptr) {
        coinText->text = std::to_string(Context().store != nullptr ? CoinPurse::Coins(*Context().store) : 0);
    }
}

bool LevelManager::BossGateOpen(int k) const {
    int gate = LevelsPerWorld * k;
    if (gate > static_cast<int>(levelList.size()) ||
        levelList[static_cast<std::size_t>(gate - 1)].unlock != 1) {
        return false;
    }
    engine::ProgressStore* store = Context().store;
    return store != nullptr && store->GetInt(GameFacts::StarLevelKey(gate), 0) >= 1;
}

void LevelManager::FillList() {
    engine::ProgressStore* store = Context().store;
    auto read = [store](const std::string& key) { return store != nullptr ? store->GetInt(key, 0) : 0; };
    for (int k = 1; k <= Worlds; ++k) {
        bool beaten = read(GameFacts::BossKey(k)) == 1;
        SetShown(Entry(boxImageUnlocked, k - 1), beaten);
        SetShown(Entry(boxImage, k - 1), !beaten);
    }
    for (std::size_t i = 0; i < buttonLevelList.size() && i < levelList.size(); ++i) {
        LevelButton* b =
            buttonLevelList[i] != nullptr ? buttonLevelList[i]->GetComponent<LevelButton>() : nullptr;
        if (b == nullptr) {
            continue;
        }
        Level& level = levelList[i];
        if (b->levelText != nullptr) {
            b->SetCaption(level.levelText);
        }
        if (read(GameFacts::LevelKey(level.levelText)) == 1) {
            SetShown(b->levelLock, false);
            SetShown(b->levelUnlocked, true);
            level.unlock = 1;
            level.isInteracthable = true;
        } else {
            SetShown(b->levelLock, true);
            SetShown(b->levelUnlocked, false);
        }
        b->unLock = level.unlock;
        if (auto* button = b->Object().GetComponent<engine::UiButton>()) {
            button->interactable = level.isInteracthable;
        }
        SetShown(b->levelUnLock, b->unLock == 1);
        HookButton(*b);
        int s = read(GameFacts::StarLevelKey(level.levelText));
        SetShown(b->star1, s >= 1);
        SetShown(b->star2, s >= 2);
        SetShown(b->star3, s >= 3);
    }
    // Boss gates are read after the levels, whose unlock states they depend on.
    for (int k = 1; k <= Worlds; ++k) {
        SetShown(Entry(bossLocks, k - 1), !BossGateOpen(k));
    }
}

// FillList calls this on every run, so the ids of buttons already hooked are remembered; a second
// listener would make one press call LevelClick twice.
void LevelManager::HookButton(LevelButton& b) {
    auto* button = b.Object().GetComponent<engine::UiButton>();
    std::uint64_t id = b.Object().Id();
    if (button == nullptr ||
        std::find(hookedButtons.begin(), hookedButtons.end(), id) != hookedButtons.end()) {
        return;
    }
    hookedButtons.push_back(id);
    // The caption is read at the press, so a button relabelled later plays what it says.
    LevelButton* target = &b;
    button->AddClickListener([this, target] { LevelClick(target->Caption()); });
}

void LevelManager::LevelClick(const std::string& level) {
    ButtonSound();
    SetShown(playMenu, true);
    if (levelName != nullptr) {
        levelName->text = listWorld[static_cast<std::size_t>(StoredWorld())] + "-" + level;
    }
    SetShown(boxPrice, false);
    SetShown(boxPriceUnlock, false);
    ScaleObject(playMenu);
    int s = Context().store != nullptr ? Context().store->GetInt(GameFacts::StarLevelKey(level), 0) : 0;
    SetShown(starBackground, true);
    SetShown(star1, s >= 1 && s <= 3);
    SetShown(star2, s >= 2 && s <= 3);
    SetShown(star3, s == 3);
    levelLoad = level;
}

void LevelManager::PlayBoss1() {
    PlayBoss(1);
}
void LevelManager::PlayBoss2() {
    PlayBoss(2);
}
void LevelManager::PlayBoss3() {
    PlayBoss(3);
}

void LevelManager::PlayBoss(int k) {
    if (!BossGateOpen(k)) {
        return;
    }
    ButtonSound();
    SetShown(playMenu, true);
    if (levelName != nullptr) {
        levelName->text = "Boss " + std::to_string(k);
    }
    // A level's stars do not belong on a boss's menu.
    SetShown(starBackground, false);
    SetShown(star1, false);
    SetShown(star2, false);
    SetShown(star3, false);
    auto copyPicture = [](engine::GameObject* to, engine::GameObject* from) {
        auto* target = to != nullptr ? to->GetComponent<engine::UiImage>() : nullptr;
        auto* source = from != nullptr ? from->GetComponent<engine::UiImage>() : nullptr;
        if (target != nullptr && source != nullptr) {
            target->sprite = source->sprite;
        }
    };
    SetShown(boxPrice, true);
    copyPicture(boxPrice, Entry(boxImage, k - 1));
    // Nothing writes "LevelBoss"+K in play, so the boss's own victory key, which the map's boss
    // button already follows, also shows it beaten here.
    const engine::ProgressStore* store = Context().store;
    bool beaten = store != nullptr && (store->GetInt(GameFacts::LevelBossKey(k), 0) == 1 ||
                                       store->GetInt(GameFacts::BossKey(k), 0) == 1);
    SetShown(boxPriceUnlock, beaten);
    if (beaten) {
        copyPicture(boxPriceUnlock, Entry(boxImageUnlocked, k - 1));
    }
    ScaleObject(playMenu);
    levelLoad = "Boss" + std::to_string(k);
}

// "17" gives scene "Level17" and 17, while "Boss2" gives "LevelBoss2" and -2; the minus sign keeps
// a boss apart from the level of the same number in "CurrentLevel". Captions such as "Boss4", "0"
// and "46" give nothing.
std::optional<LevelManager::Choice> LevelManager::ChoiceOf(std::string_view caption) {
    if (caption.size() == 5 && caption.starts_with("Boss") && caption[4] >= '1' &&
        caption[4] <= '0' + Worlds) {
        int k = caption[4] - '0';
        return Choice{"LevelBoss" + std::to_string(k), -k};
    }
    auto n = DecimalOf(caption);
    // DecimalOf has already refused empty text, so front() has a character to read. Refusing a
    // leading zero leaves one caption per level: "7" is accepted, "07" is not.
    if (!n || *n < 1 || *n > LevelCount || caption.front() == '0') {
        return std::nullopt;
    }
    return Choice{"Level" + std::to_string(*n), *n};
}

LoadingScreen* LevelManager::FindLoadingScreen() const {
    return loadingScreen != nullptr ? loadingScreen : GetScene().FindObjectOfType<LoadingScreen>(true);
}

void LevelManager::LoadLevels() {
    auto choice = ChoiceOf(levelLoad);
    if (!choice) {
        Context().log.Debug(levelLoad.empty() ? "map: Play with no level chosen"
                                              : "map: '" + levelLoad + "' is not a level of the game");
        return;
    }
    engine::SceneManager* scenes = Context().scenes;
    if (scenes != nullptr && !scenes->HasScene(choice->scene)) {
        Context().log.Debug("map: " + choice->scene + " is not in this build");
        return;
    }
    LoadingScreen* loading = FindLoadingScreen();
    // A second Play while the first load runs would write its level over the one being loaded.
    if (loading != nullptr && loading->IsLoading()) {
        return;
    }
    ButtonSound();
    if (loading != nullptr) {
        loading->LoadLevel(choice->scene);
    } else if (scenes != nullptr) {
        scenes->LoadAsync(choice->scene);
    }
    if (engine::ProgressStore* store = Context().store) {
        store->SetInt(GameFacts::CurrentLevelKey, choice->currentLevel);
    }
}

// Hides the level's stars and the boss's pictures alike, so it need not know which kind of choice
// was open. With levelLoad cleared, a later LoadLevels finds nothing to load.
void LevelManager::CancelLoadLevel() {
    ButtonSound();
    SetShown(starBackground, false);
    SetShown(star1, false);
    SetShown(star2, false);
    SetShown(star3, false);
    SetShown(boxPrice, false);
    SetShown(boxPriceUnlock, false);
    SetShown(playMenu, false);
    levelLoad.clear();
}

void LevelManager::previousWorld() {
    if (world > 1) {
        updateButton(world - 1);
    }
}

void LevelManager::nextWorld() {
    // Every world may be looked at; its levels stay locked until the store unlocks them.
    if (world <= Worlds - 1) {
        updateButton(world + 1);
    }
}

void LevelManager::InviteFriend() {
    AdsManager* ads = AdsManager::Instance();
    if (ads == nullptr) {
        return; // no video can come, so no reward may be left waiting for one
    }
    if (engine::ProgressStore* store = Context().store) {
        store->SetInt(GameFacts::InviteAdsKey, 1);
    }
    ads->ShowRewardBasedVideo();
}

void LevelManager::BackHome() {
    if (LoadingScreen* loading = FindLoadingScreen()) {
        loading->LoadLevel("Home");
    } else if (Context().scenes != nullptr) {
        Context().scenes->LoadAsync("Home");
    }
}

void LevelManager::SaveLevel() {
    engine::ProgressStore* store = Context().store;
    if (store == nullptr) {
        return;
    }
    // Buttons of the worlds not shown are inactive, and still belong to the map.
    for (const auto& obj : GetScene().Objects()) {
        LevelButton* b =
            obj->Removed() || !obj->CompareTag("LevelButton") ? nullptr : obj->GetComponent<LevelButton>();
        if (b != nullptr && !b->Caption().empty()) {
            store->SetInt(GameFacts::LevelKey(b->Caption()), b->unLock);
        }
    }
}

// The rest scale is taken once, at the first pop, and reused for every later one, so this serves a
// single object; LevelClick and PlayBoss both pass playMenu. Popping an object with another rest
// scale would resize it to the first one's.
void LevelManager::ScaleObject(engine::GameObject* obj) {
    if (obj == nullptr) {
        return;
    }
    // A second pop while one runs starts again from the rest scale, so the panel never creeps larger.
    StopSequence(popSequence);
    if (!popRestScale) {
        popRestScale = obj->GetTransform().LocalScale();
    }
    obj->GetTransform().SetLocalScale(*popRestScale);
    popSequence = StartSequence(PopCo(obj->Id(), *popRestScale));
}

engine::Task LevelManager::PopCo(std::uint64_t id, engine::Vec3 rest) {
    engine::Scene& scene = GetScene();
    engine::Vec3 scale = rest;
    co_await engine::WaitSeconds(PopStep);
    // From a rest scale of 1 the steps go 1.05, 1.10 and on to 1.25, then 1.20 and on down to 1.
    for (int direction : {1, -1}) {
        for (int i = 0; i < PopSteps; ++i) {
            // Looked up by id at every step, since the object may be destroyed during a wait and a
            // kept pointer would then dangle.
            engine::GameObject* live = scene.FindById(id);
            if (live == nullptr) {
                co_return;
            }
            float d = PopGrowth * static_cast<float>(direction);
            scale = scale + engine::Vec3{d, d, d};
            live->GetTransform().SetLocalScale(scale);
            // No wait follows the last step back, so the exact rest scale below is set in the same
            // frame.
            if (direction == 1 || i + 1 < PopSteps) {
                co_await engine::WaitSeconds(PopStep);
            }
        }
    }
    // Adding and subtracting 0.05 in floating point need not cancel out, so the rest scale is set
    // outright to leave no rounding error behind.
    if (engine::GameObject* live = scene.FindById(id)) {
        live->GetTransform().SetLocalScale(rest);
    }
}

} // namespace game
