#include "AudioTestKit.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace engine {
namespace {

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* key, const char* value) : name(key) {
        if (const char* old = std::getenv(key)) {
            // The text is copied because the setenv call below may invalidate the pointer from
            // getenv.
            previous = old;
        }
        ::setenv(key, value, 1);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, which differs from set but
        // empty, so it is removed again.
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

private:
    // Only the pointer is kept, so the key must outlive the object; the callers pass literals.
    const char* name;
    std::optional<std::string> previous;
};

// A sleep can overrun but not fall short, so the tests keep their upper bounds loose.
void Wait(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The SDL dummy driver mixes in real time without a sound card.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The kit is built here and not as a plain member so that the backend can be checked and
        // the test skipped. A skip in SetUp keeps the test body from running.
        kit.emplace(AudioSystem::Backend::Mixer);
        if (kit->audio->ActiveBackend() != AudioSystem::Backend::Mixer) {
            GTEST_SKIP() << "SDL_mixer does not open with the dummy audio driver here";
        }
        kit->WriteTone("theme.wav", 0.3);
        kit->WriteTone("jump.wav", 0.1);
    }
    void TearDown() override { kit.reset(); }

    // Declared before the kit, so the variable is set before the device opens and restored after
    // the kit is destroyed.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    std::optional<AudioTestKit> kit;
};

TEST_F(MixerTest, MutedMusicRunsOnSilentlyAndUnmutesWhereItHasGot) {
    // The clip is much longer than the half second waited, so the position cannot wrap and blur
    // the bounds below.
    kit->WriteTone("long.wav", 2.0);
    AudioSource& music = kit->Source("Music", true);
    music.clip = "long";
    music.loop = true;
    music.Play();
    Wait(0.1);
    music.SetMute(true);
    EXPECT_EQ(kit->audio->Device().Volume(music.Voice()), 0.0f);
    Wait(0.4);
    EXPECT_TRUE(music.IsPlaying());
    music.SetMute(false);
    EXPECT_GT(kit->audio->Device().Volume(music.Voice()), 0.0f);
    // Half a second has been mixed, most of it muted; a restart on unmute would read near 0.
    EXPECT_GT(music.Time(), 0.35);
    EXPECT_LT(music.Time(), 1.5);
    EXPECT_EQ(kit->Played().Count("long", AudioEvent::Play), 1u);
}

TEST_F(MixerTest, LoopingMusicGoesRoundWithoutStopping) {
    AudioSource& music = kit->Source("Music", true);
    music.clip = "jump"; // 0.1 s
    music.loop = true;
    music.Play();
    // In 0.35 s the clip goes round three times and starts a fourth. The position must stay below
    // one clip length, so it is not simply the time since Play.
    Wait(0.35);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_LT(music.Time(), 0.1);
}

TEST_F(MixerTest, UnloopedClipEndsAndOneShotsLeaveTheMusicPlaying) {
    AudioSource& music = kit->Source("Music", true);
    AudioSource& sound = kit->Source("Sound");
    music.clip = "theme";
    music.loop = true;
    music.Play();
    sound.PlayOneShot("jump");
    sound.PlayOneShot("jump");
    EXPECT_EQ(sound.OneShotCount(), 2u);
    sound.clip = "jump";
    sound.Play();
    // This outlasts the 0.1 s jump clip in all three voices, and also one round of the 0.3 s
    // music, which must go on looping.
    Wait(0.4);
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_EQ(sound.OneShotCount(), 0u);
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(MixerTest, PauseFreezesThePosition) {
    AudioSource& music = kit->Source("Music", true);
    music.clip = "theme";
    music.loop = true;
    music.Play();
    Wait(0.1);
    music.Pause();
    Wait(0.05); // let a block already being mixed finish
    double held = music.Time();
    Wait(0.2);
    // Exact equality is meant: a paused position may not move at all.
    EXPECT_DOUBLE_EQ(music.Time(), held);
    music.UnPause();
    EXPECT_TRUE(music.IsPlaying());
}

// Compressed music is streamed by the music player: the same seam, mute and pause as decoded clips.
TEST_F(MixerTest, StreamedMusicMutesSilentlyAndUnmutesWhereItHasGot) {
    kit->WriteOggTone("long.ogg", 2.0);
    // The catalogue is written before the directory is set, because that call reads it.
    kit->WriteText("clips.json",
                   R"({"clips": [{"index": 0, "name": "long", "file": "long.ogg", "music": true}]})");
    kit->audio->SetClipDirectory(kit->folder.string());
    EXPECT_NEAR(kit->audio->ClipLength("long"), 2.0, 0.01);
    AudioSource& music = kit->Source("Music", true);
    music.clip = "long";
    music.loop = true;
    music.Play();
    Wait(0.1);
    music.SetMute(true);
    EXPECT_EQ(kit->audio->Device().Volume(music.Voice()), 0.0f);
    Wait(0.4);
    EXPECT_TRUE(music.IsPlaying());
    music.SetMute(false);
    EXPECT_GT(kit->audio->Device().Volume(music.Voice()), 0.0f);
    EXPECT_GT(music.Time(), 0.35);
    EXPECT_LT(music.Time(), 1.5);
    music.Pause();
    Wait(0.05);
    const double held = music.Time();
    Wait(0.2);
    EXPECT_DOUBLE_EQ(music.Time(), held);
    music.UnPause();
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(MixerTest, StreamedMusicLoopsRoundWithoutStoppingAndOneTrackReplacesAnother) {
    // No clips.json is written here, so the clips are found by name although only .ogg files
    // exist.
    kit->WriteOggTone("short.ogg", 0.1);
    kit->WriteOggTone("other.ogg", 1.0);
    AudioSource& music = kit->Source("Music", true);
    music.clip = "short";
    music.loop = true;
    music.Play();
    Wait(0.35);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_LT(music.Time(), 0.1);
    AudioSource& next = kit->Source("Next", true);
    next.clip = "other";
    // Starting a second music source takes the player away from the first, even though that one
    // was looping.
    next.Play();
    EXPECT_TRUE(next.IsPlaying());
    EXPECT_FALSE(music.IsPlaying()) << "the player streams one track at a time";
    // A compressed clip played as an effect is decoded and mixed like any other.
    AudioSource& sound = kit->Source("Sound");
    // This source is not marked as music, so it plays beside the streamed track without replacing
    // it.
    sound.PlayOneShot("short");
    EXPECT_EQ(sound.OneShotCount(), 1u);
    EXPECT_TRUE(next.IsPlaying());
}

// An effect in an Ogg file decoded whole (.oga) plays beside the streamed track without taking the
// music player from it, and is as long on the device as a headless run counts it.
TEST_F(MixerTest, DecodedOggEffectPlaysBesideStreamedMusic) {
    // Long enough that both shots still sound however late this thread gets to look.
    kit->WriteOggTone("track.ogg", 1.0);
    kit->WriteOggTone("hop.oga", 5.0);
    kit->WriteText("clips.json", R"({"clips": [{"index": 0, "name": "track", "file": "track.ogg", "music": true},
                                               {"index": 1, "name": "hop", "file": "hop.oga"}]})");
    kit->audio->SetClipDirectory(kit->folder.string());
    AudioTestKit headless(AudioSystem::Backend::Null);
    headless.audio->SetClipDirectory(kit->folder.string());
    EXPECT_NEAR(kit->audio->ClipLength("hop"), 5.0, 0.001);
    EXPECT_NEAR(headless.audio->ClipLength("hop"), kit->audio->ClipLength("hop"), 0.001);
    AudioSource& music = kit->Source("Music", true);
    music.clip = "track";
    music.loop = true;
    music.Play();
    AudioSource& sound = kit->Source("Sound");
    sound.PlayOneShot("hop");
    sound.PlayOneShot("hop");
    EXPECT_EQ(sound.OneShotCount(), 2u);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(kit->context.log.Contains("cannot load"));
}

TEST_F(MixerTest, MissingClipLogsItsFile) {
    AudioSource& sound = kit->Source("Sound");
    sound.PlayOneShot("nothere");
    EXPECT_TRUE(kit->context.log.Contains((kit->folder / "nothere.wav").string()));
    EXPECT_EQ(sound.OneShotCount(), 0u);
}

TEST(MixerFallbackTest, NoDeviceFallsBackToSilenceWithALogLine) {
    // It must come before the kit, whose constructor opens the device.
    ScopedEnv driver{"SDL_AUDIODRIVER", "no-such-driver"};
    AudioTestKit kit(AudioSystem::Backend::Mixer);
    EXPECT_EQ(kit.audio->ActiveBackend(), AudioSystem::Backend::Null);
    EXPECT_TRUE(kit.context.log.Contains("no sound device"));
    kit.WriteTone("jump.wav", 0.1);
    kit.Source("Sound").PlayOneShot("jump");
    EXPECT_EQ(kit.Played().Count("jump", AudioEvent::OneShot), 1u);
}

} // namespace
} // namespace engine
