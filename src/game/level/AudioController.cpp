#include "game/level/AudioController.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Scene.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/level/GameDataController.hpp"
#include "game/rules/GameFacts.hpp"

namespace game {

namespace {
constexpr int LevelTrackA = 0;     // clip index
constexpr int LevelTrackCount = 2; // clips 0 and 1 are the level tracks
constexpr int MapTrack = 13;       // clip index, also the MusicPlay value that asks for it
// These indices are positions in listAudioClip, so reordering that list changes which sound an
// event plays.
constexpr int JumpClip = 2;
constexpr int FireClip = 3;
constexpr int KillClip = 4;
constexpr int DieClip = 5;
constexpr int BleedClip = 6;
constexpr int CoinClip = 7;
constexpr int BulletClip = 8;
constexpr int StarClip = 9;
constexpr int BrickClip = 10;
constexpr int QuestionClip = 11;
constexpr int CheckpointClip = 12;
constexpr int ButtonClip = 14;
constexpr int WinClip = 17;
} // namespace

AudioController* AudioController::instance = nullptr;

// Null until the first controller's Start has run, and again once that controller is destroyed.
AudioController* AudioController::Instance() {
    return instance;
}

void AudioController::Fields(engine::FieldVisitor& v) {
    v.Field("music", music);
    v.Field("sound", sound);
    v.Field("listAudioClip", listAudioClip);
}

void AudioController::Methods(engine::MethodList& m) {
    // The method list passes an int here: 0 unmutes and any other value mutes.
    m.AddInt("Mute", [this](int value) { Mute(value != 0); });
    m.AddInt("MusicPlay", [this](int rd) { MusicPlay(rd); });
    m.Add("PlayerJump", [this] { PlayerJump(); });
    m.Add("PlayerFire", [this] { PlayerFire(); });
    m.Add("PlayerKillBoss", [this] { PlayerKillBoss(); });
    m.Add("PlayerDie", [this] { PlayerDie(); });
    m.Add("PlayerBleed", [this] { PlayerBleed(); });
    m.Add("CoinCollected", [this] { CoinCollected(); });
    m.Add("BulletCollected", [this] { BulletCollected(); });
    m.Add("StarCollected", [this] { StarCollected(); });
    m.Add("BrickBreak", [this] { BrickBreak(); });
    m.Add("QuestionBreak", [this] { QuestionBreak(); });
    m.Add("CheckPointUnlock", [this] { CheckPointUnlock(); });
    m.Add("ButtonClick", [this] { ButtonClick(); });
    m.Add("WinGame", [this] { WinGame(); });
}

void AudioController::Start() {
    if (instance == nullptr) {
        instance = this;
        if (engine::SceneManager* scenes = Context().scenes) {
            scenes->DontDestroyOnLoad(Object());
        }
    } else if (instance != this) {
        Remove(Object());
        return;
    }
    if (listAudioClip.empty() && Context().audio != nullptr) {
        for (const auto& entry : Context().audio->Catalog().Entries()) {
            if (entry.index < 0) {
                continue;
            }
            if (listAudioClip.size() <= static_cast<std::size_t>(entry.index)) {
                listAudioClip.resize(static_cast<std::size_t>(entry.index) + 1);
            }
            listAudioClip[static_cast<std::size_t>(entry.index)] = entry.name;
        }
    }
    mute = Context().store != nullptr ? Context().store->GetInt(GameFacts::MuteKey, 0) : 0;
    isMute = mute == 1;
    if (music != nullptr) {
        music->SetMute(isMute);
    }
    if (sound != nullptr) {
        sound->SetMute(isMute);
    }
}

void AudioController::OnDestroy() {
    // A duplicate that is being removed must not clear the pointer to the controller that stays.
    if (instance == this) {
        instance = nullptr;
    }
}

// Returns an empty string both for an index outside the list and for an unfilled slot, so callers
// need just one test for a missing clip.
std::string AudioController::ClipAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= listAudioClip.size()) {
        return {};
    }
    return listAudioClip[static_cast<std::size_t>(index)];
}

void AudioController::Mute(bool isMuteSet) {
    if (music != nullptr) {
        music->SetMute(isMuteSet);
    }
    if (sound != nullptr) {
        sound->SetMute(isMuteSet);
    }
    isMute = isMuteSet;
    mute = isMuteSet ? 1 : 0;
    if (Context().store != nullptr) {
        Context().store->SetInt(GameFacts::MuteKey, mute);
    }
}

// A value of 13 asks for the map track, and any other value draws one of the level tracks at
// random: 5 does not mean clip 5. The old track stops before the lookup, so a missing clip leaves
// silence.
void AudioController::MusicPlay(int rd) {
    if (music == nullptr) {
        return;
    }
    if (music->IsPlaying()) {
        music->Stop();
    }
    int index = rd == MapTrack ? MapTrack : LevelTrackA + Context().random.Range(0, LevelTrackCount);
    std::string clip = ClipAt(index);
    if (clip.empty()) {
        return;
    }
    music->SetClip(clip);
    music->Play();
}

void AudioController::PlayOneShot(int index) {
    std::string clip = ClipAt(index);
    if (sound != nullptr && !clip.empty()) {
        sound->PlayOneShot(clip);
    }
}

void AudioController::PlayerJump() {
    PlayOneShot(JumpClip);
}

void AudioController::PlayerFire() {
    PlayOneShot(FireClip);
}

// Each call counts one kill, even when the clip or the sound source is missing, so call it once
// per kill. Without an active scene the controller's own scene is searched for the counters.
void AudioController::PlayerKillBoss() {
    PlayOneShot(KillClip);
    // The controller lives among the kept objects; the counters belong to the level being played.
    engine::Scene* level = Context().scenes != nullptr ? Context().scenes->Active() : nullptr;
    if (GameDataController* counters = GameDataController::Instance(level != nullptr ? *level : GetScene())) {
        counters->AddEnemyKill();
    }
}

void AudioController::PlayerDie() {
    PlayOneShot(DieClip);
}

void AudioController::PlayerBleed() {
    PlayOneShot(BleedClip);
}

void AudioController::CoinCollected() {
    PlayOneShot(CoinClip);
}

void AudioController::BulletCollected() {
    PlayOneShot(BulletClip);
}

void AudioController::StarCollected() {
    PlayOneShot(StarClip);
}

void AudioController::BrickBreak() {
    PlayOneShot(BrickClip);
}

void AudioController::QuestionBreak() {
    PlayOneShot(QuestionClip);
}

void AudioController::CheckPointUnlock() {
    PlayOneShot(CheckpointClip);
}

void AudioController::ButtonClick() {
    PlayOneShot(ButtonClip);
}

// The music stops first so that the win clip, played on the other source, is heard without it.
void AudioController::WinGame() {
    if (music != nullptr) {
        music->Stop();
    }
    PlayOneShot(WinClip);
}

} // namespace game
