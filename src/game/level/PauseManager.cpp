#include "game/level/PauseManager.hpp"

#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiText.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/GameController.hpp"
#include "game/rules/GameFacts.hpp"

namespace game {

void PauseManager::Fields(engine::FieldVisitor& v) {
    v.Field("soundOn", soundOn);
    v.Field("levelText", levelText);
}

void PauseManager::Methods(engine::MethodList& m) {
    m.Add("BackToMap", [this] { BackToMap(); });
    m.Add("Replay", [this] { Replay(); });
    m.Add("Resume", [this] { Resume(); });
    m.Add("ChangeSound", [this] { ChangeSound(); });
}

void PauseManager::Start() {
    mute = Context().store != nullptr ? Context().store->GetInt(GameFacts::MuteKey, 0) : 0;
    if (soundOn != nullptr) {
        soundOn->SetActive(mute != 1);
    }
    GameController::Instance(GetScene())->SetLevelName(levelText);
}

void PauseManager::BackToMap() {
    GameController::Instance(GetScene())->BackToMap();
}

void PauseManager::Replay() {
    Context().log.Debug("Replay");
    GameController::Instance(GetScene())->Replay();
}

void PauseManager::Resume() {
    Context().log.Debug("Resume");
    GameController::Instance(GetScene())->Resume();
}

void PauseManager::ChangeSound() {
    // An absent key means sound on, as everywhere else it is read: the first press of a fresh install
    // mutes, matching the sound-on picture the menu shows.
    mute = Context().store != nullptr ? Context().store->GetInt(GameFacts::MuteKey, 0) : 0;
    isMute = mute != 1;
    if (AudioController* audio = AudioController::Instance()) {
        audio->Mute(isMute);
    } else if (Context().store != nullptr) {
        // Without a controller the switch must still remember its state, or it would stick.
        Context().store->SetInt(GameFacts::MuteKey, isMute ? 1 : 0);
    }
    if (soundOn != nullptr) {
        soundOn->SetActive(!isMute);
    }
}

} // namespace game
