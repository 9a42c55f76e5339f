#include "game/menus/LevelButton.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/ui/UiText.hpp"

namespace game {

void LevelButton::Fields(engine::FieldVisitor& v) {
    v.Field("levelText", levelText);
    v.Field("lockText", lockText);
    v.Field("unLock", unLock);
    v.Field("levelUnLock", levelUnLock);
    v.Field("star1", star1);
    v.Field("star2", star2);
    v.Field("star3", star3);
    v.Field("levelLock", levelLock);
    v.Field("levelUnlocked", levelUnlocked);
}

void LevelButton::CheckPlacement(engine::PlacementCheck& check) const {
    if (levelText == nullptr) {
        check.Problem(Object(), "levelText", "a level button needs its caption label");
    }
}

void LevelButton::SetCaption(const std::string& text) {
    if (levelText != nullptr) {
        levelText->text = text;
    }
    if (lockText != nullptr) {
        lockText->text = text;
    }
}

std::string LevelButton::Caption() const {
    return levelText != nullptr ? levelText->text : std::string{};
}

} // namespace game
