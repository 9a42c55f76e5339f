#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class UiText;
} // namespace engine

namespace game {

// One button of the level map: its caption, lock pictures and star icons. The map fills it.
class LevelButton : public engine::Component {
public:
    FERNHOP_COMPONENT(LevelButton)

    engine::UiText* levelText = nullptr;
    // The number under the padlock, so a locked level still says which one it is.
    engine::UiText* lockText = nullptr;
    // 1 = unlocked; written by the map when it fills the buttons.
    int unLock = 0;
    engine::GameObject* levelUnLock = nullptr;
    engine::GameObject* star1 = nullptr;
    engine::GameObject* star2 = nullptr;
    engine::GameObject* star3 = nullptr;
    engine::GameObject* levelLock = nullptr;
    engine::GameObject* levelUnlocked = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;

    // The caption as it reads now; empty without a label.
    std::string Caption() const;
    // Writes the level's number on the open face and under the padlock.
    void SetCaption(const std::string& text);
};

} // namespace game
