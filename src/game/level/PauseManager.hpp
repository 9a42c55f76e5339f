#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class UiText;
}

namespace game {

// The pause menu of a level: the level's name, the sound switch, and resume, replay and
// back-to-map forwarded to the level flow controller.
class PauseManager : public engine::Component {
public:
    FERNHOP_COMPONENT(PauseManager)

    engine::GameObject* soundOn = nullptr;
    engine::UiText* levelText = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Start() override;

    void BackToMap();
    void Replay();
    void Resume();
    // Turns sound off when it was on and on when it was off, as the stored "Mute" says.
    void ChangeSound();

    int MuteValue() const { return mute; }
    bool IsMute() const { return isMute; }

private:
    int mute = 0;
    bool isMute = false;
};

} // namespace game
