/*
 * Exercises audio sources on the kit's silent backend: playing, pausing, looping, muting, volumes,
 * one-shots and clips that fail to load. Tests act on sources in a kit scene, step frames of 1/60
 * s, and then read the source's own state, the device volume of its voice and the log of played
 * events. Positions follow the frames that are run, so they can be compared to within a
 * microsecond. The fixture writes its tone files before a test body starts, and clips are named
 * without their extension.
 */
#include "AudioTestKit.hpp"

#include <gtest/gtest.h>
#include <ostream>

namespace engine {
namespace {

// A music source and an effects source, as the game's audio controller has them.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        kit.WriteTone("theme.wav", 2.0);
        kit.WriteTone("jump.wav", 0.25);
        kit.WriteTone("coin.wav", 0.5);
        music.clip = "theme";
        music.loop = true;
    }

    // The kit has to be declared before the two references, because their initializers create
    // objects in its scene. The references die with that scene, so a test that resets it may not
    // touch them afterwards.
    AudioTestKit kit;
    AudioSource& music = kit.Source("Music", true);
    AudioSource& sound = kit.Source("Sound");
};

TEST_F(AudioSourceTest, PlayOneShotAndStopAreRecordedInOrderWithTheirFrame) {
    music.Play();
    kit.Frames(30);
    std::int64_t jumpFrame = kit.context.time.frameCount;
    double jumpTime = kit.context.time.time;
    sound.PlayOneShot("jump");
    kit.Frames(10);
    music.Stop();

    const auto& entries = kit.Played().Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].source, "Music");
    EXPECT_EQ(entries[0].clip, "theme");
    EXPECT_EQ(entries[0].event, AudioEvent::Play);
    EXPECT_EQ(entries[0].frame, 0);
    EXPECT_EQ(entries[1].source, "Sound");
    EXPECT_EQ(entries[1].clip, "jump");
    EXPECT_EQ(entries[1].event, AudioEvent::OneShot);
    EXPECT_EQ(entries[1].frame, jumpFrame);
    EXPECT_DOUBLE_EQ(entries[1].time, jumpTime);
    EXPECT_EQ(entries[2].event, AudioEvent::Stop);
    // An event is stamped with the frame counter at the moment of the call, so ten frames after
    // the one-shot the stop carries exactly jumpFrame + 10.
    EXPECT_EQ(entries[2].frame, jumpFrame + 10);

    ASSERT_NE(kit.Played().Find("jump", AudioEvent::OneShot), nullptr);
    // The third argument is the first frame to search from. Starting one past the only jump leaves
    // nothing, which Find reports as null.
    EXPECT_EQ(kit.Played().Find("jump", AudioEvent::OneShot, jumpFrame + 1), nullptr);
    EXPECT_EQ(kit.Played().Of("Sound").size(), 1u);
    EXPECT_FALSE(music.IsPlaying());
}

// Neither Stop may leave an entry: the music was never started, and the 0.25 s jump clip is over
// after 15 of the 30 frames.
TEST_F(AudioSourceTest, StoppingWhatIsNotPlayingRecordsNothing) {
    music.Stop();
    sound.clip = "jump";
    sound.Play();
    kit.RunFor(0.5); // the clip has ended by itself
    sound.Stop();
    EXPECT_EQ(kit.Played().Count("", AudioEvent::Stop), 0u);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipWithoutStoppingIt) {
    sound.clip = "coin";
    sound.loop = true;
    sound.Play();
    // Six frames are 0.1 s. With the 0.3 s run later the coin clip stands at 0.4 s, short of its
    // end at 0.5 s, so the position check does not depend on wrapping.
    kit.Frames(6);
    sound.PlayOneShot("jump");
    sound.PlayOneShot("jump", 0.5f);
    sound.PlayOneShot("coin");
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_EQ(sound.OneShotCount(), 3u);
    EXPECT_EQ(kit.Played().Count("jump", AudioEvent::OneShot), 2u);

    kit.RunFor(0.3); // both jumps have ended, the coin one-shot has not
    EXPECT_EQ(sound.OneShotCount(), 1u);
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_NEAR(sound.Time(), 0.4, 1e-6); // 0.1 + 0.3 s into the looping coin clip
    EXPECT_EQ(kit.Played().Count("coin", AudioEvent::Stop), 0u);
}

TEST_F(AudioSourceTest, StopEndsTheOneShotsToo) {
    sound.clip = "coin";
    sound.Play();
    sound.PlayOneShot("jump");
    sound.Stop();
    EXPECT_EQ(sound.OneShotCount(), 0u);
    EXPECT_FALSE(sound.IsPlaying());
}

// Muting keeps the voice running at volume zero, so 0.5 s before the mute and 0.75 s during it
// give 1.25 s, still inside the 2 s clip. The single Play entry shows that unmuting does not start
// the clip again.
TEST_F(AudioSourceTest, MutedMusicKeepsPlayingSilentlyAndResumesWhereItIs) {
    music.Play();
    kit.RunFor(0.5);
    music.SetMute(true);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FLOAT_EQ(kit.audio->Device().Volume(music.Voice()), 0.0f);
    sound.SetMute(true);
    sound.PlayOneShot("jump");
    // A one-shot from a muted source is still logged, with its muted flag set.
    EXPECT_TRUE(kit.Played().Last()->muted);

    kit.RunFor(0.75);
    music.SetMute(false);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_NEAR(music.Time(), 1.25, 1e-6);
    EXPECT_FLOAT_EQ(kit.audio->Device().Volume(music.Voice()), 1.0f);
    EXPECT_EQ(kit.Played().Count("theme", AudioEvent::Play), 1u);
    EXPECT_EQ(kit.Played().Count("theme", AudioEvent::Mute), 1u);
    EXPECT_EQ(kit.Played().Count("theme", AudioEvent::Unmute), 1u);
}

// The mute is set while no voice exists, so Play itself must start the voice at zero. The clip
// advances from that moment all the same.
TEST_F(AudioSourceTest, MusicStartedWhileMutedIsSilentUntilUnmuted) {
    music.SetMute(true);
    music.Play();
    EXPECT_FLOAT_EQ(kit.audio->Device().Volume(music.Voice()), 0.0f);
    kit.RunFor(0.5);
    music.SetMute(false);
    EXPECT_GT(kit.audio->Device().Volume(music.Voice()), 0.0f);
    EXPECT_NEAR(music.Time(), 0.5, 1e-6);
}

// The position does not use scaled time. RunFor counts frames, so its 30 frames pass even at scale
// zero and take the position from 0.5 to 1.0 s.
TEST_F(AudioSourceTest, MusicPositionRunsOnWhileGameTimeStandsStill) {
    music.Play();
    kit.RunFor(0.5);
    kit.context.time.timeScale = 0; // the pause menu
    kit.RunFor(0.5);
    EXPECT_NEAR(music.Time(), 1.0, 1e-6);
}

TEST_F(AudioSourceTest, MuteWrittenToTheFieldTakesEffectOnTheNextFrame) {
    music.Play();
    // Writing the field bypasses SetMute, so the device learns of it when the next frame runs.
    // That frame logs the Mute event too.
    music.mute = true;
    kit.Frames(1);
    EXPECT_FLOAT_EQ(kit.audio->Device().Volume(music.Voice()), 0.0f);
    EXPECT_EQ(kit.Played().Count("theme", AudioEvent::Mute), 1u);
}

// A looping source reports its position within the clip, so 1.25 s into the 0.5 s clip reads 0.25.
// An unlooped one reads 0 once it has ended.
struct LoopCase {
    bool loop;
    double after; // s since play
    bool playing;
    double position; // s
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << (c.loop ? "looping, " : "once, ") << c.after << " s after play";
}

class AudioSourceLoopTest : public AudioSourceTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(AudioSourceLoopTest, LoopingDecidesWhetherTheClipWrapsOrEnds) {
    const LoopCase& c = GetParam();
    sound.clip = "coin"; // 0.5 s
    sound.SetLoop(c.loop);
    sound.Play();
    kit.RunFor(c.after);
    EXPECT_EQ(sound.IsPlaying(), c.playing);
    EXPECT_NEAR(sound.Time(), c.position, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioSourceLoopTest,
                         ::testing::Values(LoopCase{true, 0.25, true, 0.25}, LoopCase{true, 1.25, true, 0.25},
                                           LoopCase{false, 0.25, true, 0.25},
                                           LoopCase{false, 0.75, false, 0.0}),
                         [](const testing::TestParamInfo<LoopCase>& p) {
                             // Test names may not hold a decimal point, so seconds become whole
                             // milliseconds: looping at 1.25 gives LoopingAfter1250ms. The names
                             // must also differ from case to case.
                             return std::string(p.param.loop ? "Looping" : "Once") + "After" +
                                    std::to_string(static_cast<int>(p.param.after * 1000)) + "ms";
                         });

// The second spent paused must not count: 0.5 s before it and 0.25 s after it give 0.75. A paused
// source says it is not playing, so IsPaused is needed to tell it from a stopped one.
TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    music.Play();
    kit.RunFor(0.5);
    music.Pause();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(music.IsPaused());
    kit.RunFor(1.0);
    EXPECT_NEAR(music.Time(), 0.5, 1e-6);
    music.UnPause();
    kit.RunFor(0.25);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_NEAR(music.Time(), 0.75, 1e-6);
}

TEST_F(AudioSourceTest, PlayAgainRestartsAndSetClipStops) {
    music.Play();
    kit.RunFor(0.5);
    music.Play();
    EXPECT_NEAR(music.Time(), 0.0, 1e-6);
    // SetClip ends the running voice but does not start the new clip, which takes another Play.
    music.SetClip("coin");
    EXPECT_FALSE(music.IsPlaying());
    music.Play();
    EXPECT_EQ(kit.Played().Last()->clip, "coin");
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
    // Construction is deferred so that clip, loop and playOnAwake are in place before the
    // component wakes. On an object from CreateObject it would wake while being added, too early
    // for these settings.
    GameObject& object = kit.scene->CreateObjectDeferred("Ambience");
    auto* ambience = object.AddComponent<AudioSource>();
    ambience->clip = "coin";
    ambience->loop = true;
    ambience->playOnAwake = true;
    kit.scene->FinishConstruction(object);
    EXPECT_TRUE(ambience->IsPlaying());

    object.SetActive(false);
    EXPECT_FALSE(ambience->IsPlaying());
    object.SetActive(true);
    EXPECT_TRUE(ambience->IsPlaying());
    EXPECT_EQ(kit.Played().Count("coin", AudioEvent::Play), 2u);
}

TEST_F(AudioSourceTest, VolumesMultiplyPerGroup) {
    music.volume = 0.5f;
    music.Play();
    sound.clip = "coin";
    sound.Play();
    kit.audio->SetMasterVolume(0.8f);
    kit.audio->SetMusicVolume(0.5f);
    // The device volume is master times group times source, here 0.8 * 0.5 * 0.5 = 0.2. The other
    // source belongs to the effects group, still at 1, and so gets the plain 0.8.
    EXPECT_FLOAT_EQ(kit.audio->Device().Volume(music.Voice()), 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(kit.audio->Device().Volume(sound.Voice()), 0.8f);

    kit.audio->SetEffectsVolume(0.25f);
    sound.PlayOneShot("jump", 0.5f);
    // The one-shot's own scale takes part as well: 0.8 * 0.25 * 0.5 = 0.1.
    EXPECT_FLOAT_EQ(kit.audio->Device().Volume(sound.OneShotVoices().back()), 0.8f * 0.25f * 0.5f);
    EXPECT_FLOAT_EQ(kit.audio->Device().Volume(music.Voice()), 0.8f * 0.5f * 0.5f);

    kit.audio->SetMasterVolume(7.0f); // out of range is held to 0..1
    EXPECT_FLOAT_EQ(kit.audio->MasterVolume(), 1.0f);
    sound.volume = 0.5f; // written directly, carried over on the next frame
    kit.Frames(1);
    EXPECT_FLOAT_EQ(kit.audio->Device().Volume(sound.Voice()), 0.25f * 0.5f);
}

TEST_F(AudioSourceTest, MissingOrBadClipLogsItsFileOnceAndPlaysNothing) {
    kit.WriteText("broken.wav", "not a sound at all");
    // Each name is tried three times, by two plays and a one-shot, yet its file may appear in just
    // one log line, so a failed load has to be remembered.
    for (const std::string name : {"nothere", "broken"}) {
        SCOPED_TRACE(name);
        sound.clip = name;
        sound.Play();
        sound.Play();
        sound.PlayOneShot(name);
        EXPECT_FALSE(sound.IsPlaying());
        EXPECT_EQ(sound.OneShotCount(), 0u);
        std::string file = (kit.folder / (name + ".wav")).string();
        int lines = 0;
        for (const auto& line : kit.context.log.Lines()) {
            lines += line.find(file) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(lines, 1);
    }
    EXPECT_TRUE(kit.Played().Empty());

    music.Play(); // a bad clip elsewhere does not disturb the rest
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(AudioSourceTest, ClipNamesCannotReachOutsideTheClipFolder) {
    // The file really exists one level above the clip folder, so the refusal cannot be put down to
    // a missing file. It lies outside that folder and is therefore deleted by hand at the end.
    kit.WriteTone("../escaped.wav", 0.5);
    sound.PlayOneShot("../escaped");
    sound.PlayOneShot("/tmp/escaped");
    EXPECT_TRUE(kit.Played().Empty());
    EXPECT_TRUE(kit.context.log.Contains("'../escaped' does not name a file"));
    std::filesystem::remove(kit.folder / "../escaped.wav");
}

TEST_F(AudioSourceTest, SourcesWithoutAnAudioSystemDoNothing) {
    // No audio system is set in this context. It is declared before the scene that refers to it,
    // so it is destroyed after it.
    EngineContext bare;
    Scene scene(bare, "Silent");
    auto* source = scene.CreateObject("Quiet").AddComponent<AudioSource>();
    source->clip = "theme";
    source->Play();
    source->PlayOneShot("jump");
    source->SetMute(true);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0);
}

TEST_F(AudioSourceTest, SourcesOutlivingTheSystemAreLetGo) {
    music.Play();
    // The system goes first here, the reverse of the kit's own teardown. The context holds a raw
    // pointer that has to be cleared by hand. After that the source must cope with Play, and with
    // its own destruction, without a system.
    kit.audio.reset();
    kit.context.audio = nullptr;
    EXPECT_FALSE(music.IsPlaying());
    music.Play();
    kit.scene.reset();
}

TEST_F(AudioSourceTest, SilentClipsStandInForSoundsNotBuilt) {
    // No file backs this clip: a name and a length are enough for it to be played, logged and
    // measured.
    kit.audio->DefineSilentClip("placeholder", 1.0);
    sound.PlayOneShot("placeholder");
    EXPECT_EQ(kit.Played().Count("placeholder", AudioEvent::OneShot), 1u);
    EXPECT_DOUBLE_EQ(kit.audio->ClipLength("placeholder"), 1.0);
}

} // namespace
} // namespace engine
