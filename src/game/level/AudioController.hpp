#pragma once

#include "engine/core/Component.hpp"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

// The game's music and sound effects, from one list of clips by index, through a music source and
// an effects source. The first one to start survives every scene change; later copies remove
// themselves. The mute switch lives in the progress store under "Mute".
class AudioController : public engine::Component {
public:
    FERNHOP_COMPONENT(AudioController)

    // The registered instance, or null before the first controller has started.
    static AudioController* instance;
    static AudioController* Instance();

    engine::AudioSource* music = nullptr;
    engine::AudioSource* sound = nullptr;
    // Clip names by index; when the scene gives none, the built clip catalogue's order is used.
    std::vector<std::string> listAudioClip;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void Start() override;
    void OnDestroy() override;

    void Mute(bool isMuteSet);
    // 13 plays the map track, any other value one of the two level tracks at random.
    void MusicPlay(int rd);

    void PlayerJump();
    void PlayerFire();
    // Also counts the kill in the lifetime kill count.
    void PlayerKillBoss();
    void PlayerDie();
    void PlayerBleed();
    void CoinCollected();
    void BulletCollected();
    void StarCollected();
    void BrickBreak();
    void QuestionBreak();
    void CheckPointUnlock();
    void ButtonClick();
    // Stops the music, then plays the victory jingle.
    void WinGame();

    int MuteValue() const { return mute; }
    bool IsMute() const { return isMute; }
    // The clip name at an index of the list, empty when the list is too short.
    std::string ClipAt(int index) const;

private:
    void PlayOneShot(int index);

    int mute = 0;
    bool isMute = false;
};

} // namespace game
