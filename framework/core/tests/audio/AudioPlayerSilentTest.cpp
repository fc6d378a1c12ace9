/*
 * Checks the player that makes no sound but keeps time as if it did. The engine is started on its
 * silent backend, advance() moves the clock, and the tests compare the player's time, state and
 * reported end with the 1 s length of the sound. The fixture's recorder listens to each player
 * that player() hands out, so an unexpected report shows up too.
 */
#include "framework/core/audio/AudioPlayerSilent.h"

#include <gtest/gtest.h>

#include "AudioTestRecorder.h"
#include "GxAudioTestSupport.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/core/audio/SoundPool.h"

namespace {

using zqutil::AudioPlayer;
using zqutil::AudioPlayerSilent;
using zqutil::SoundEngine;

class AudioPlayerSilentTest : public gxtest::GxSoundTest {
 protected:
  void SetUp() override {
    GxSoundTest::SetUp();
    writeTone("one_second", 22050);
    // With true the engine finds no output device and falls back to the silent backend.
    startEngine(true);
    engine = SoundEngine::getInstance();
    engine->createPool("music", 2, 0, 22050, 2);
    engine->createPool("ui", 3, 1, 22050, 1);
  }
  AudioPlayerSilent* player(const std::string& pool, const std::string& sound = "one_second") {
    // The cast also proves the backend: a player of another kind becomes null and fails the test.
    auto* created = keep(dynamic_cast<AudioPlayerSilent*>(engine->createPlayer(pool, sound)));
    EXPECT_NE(created, nullptr);
    if (created) recorder.listenTo(created);
    return created;
  }
  SoundEngine* engine = nullptr;
  audiotest::FinishRecorder recorder;
};

TEST_F(AudioPlayerSilentTest, ReportsItsEndWhenTheSoundWouldHaveEnded) {
  AudioPlayerSilent* track = player("music");
  EXPECT_NEAR(track->getDuration(), 1.0f, 1e-4);
  track->play();
  advance(0.95);
  EXPECT_TRUE(recorder.finished.empty());
  EXPECT_NEAR(track->getCurrentTime(), 0.95, 1e-6);
  // 0.95 s and 0.1 s add up to 1.05 s, just past the end of the 1 s sound.
  advance(0.1);
  EXPECT_EQ(recorder.finished, std::vector<AudioPlayer*>{track});
  EXPECT_EQ(track->getState(), AudioPlayer::kStopped);
  EXPECT_TRUE(engine->getPlayingPlayers().empty());
}

TEST_F(AudioPlayerSilentTest, PauseHoldsTheClockAndStopRewindsIt) {
  AudioPlayerSilent* track = player("ui");
  track->play();
  advance(0.5);
  track->pause();
  // Three seconds of pause must not count. With the 0.45 s after resuming, 0.95 s have been played
  // and the end is still ahead.
  advance(3.0);
  EXPECT_NEAR(track->getCurrentTime(), 0.5, 1e-6);
  track->play();  // resumes
  advance(0.45);
  EXPECT_TRUE(recorder.finished.empty());
  track->stop();
  EXPECT_EQ(track->getCurrentTime(), 0.0);
  track->play();
  // Had stop kept the old position, the sound would have ended within this stretch.
  advance(0.95);
  EXPECT_TRUE(recorder.finished.empty());
  advance(0.1);
  EXPECT_EQ(recorder.finished.size(), 1u);
}

TEST_F(AudioPlayerSilentTest, ALoopNeverEndsAndWrapsItsTime) {
  AudioPlayerSilent* loop = player("ui");
  loop->setLooping(true);
  loop->play();
  // 2.5 s of a 1 s loop are two full rounds and a half, so the time reads 0.5.
  advance(2.5);
  EXPECT_TRUE(recorder.finished.empty());
  EXPECT_EQ(loop->getState(), AudioPlayer::kPlaying);
  EXPECT_NEAR(loop->getCurrentTime(), 0.5, 1e-6);
}

TEST_F(AudioPlayerSilentTest, VolumeFollowsTheChannelAndMissingSoundsNeverPlay) {
  AudioPlayerSilent* track = player("music");
  // The "music" pool plays on channel 0: 0.5 for the channel times 0.5 for the player gives 0.25.
  engine->setVolume(0, 0.5f);
  track->setVolume(0.5f);
  EXPECT_FLOAT_EQ(track->getEffectiveVolume(), 0.25f);
  track->play();
  engine->setVolume(0, 1.0f);
  EXPECT_FLOAT_EQ(track->getEffectiveVolume(), 0.5f);

  AudioPlayerSilent* missing = nullptr;
  // The silent engine hands out a player even for a missing sound, where the OpenAL one returns
  // null. It has no length and play leaves it stopped.
  const std::string log = gxtest::captureStdout([&] { missing = player("ui", "missing"); });
  EXPECT_NE(log.find("ZQAUDIO: unable to load file: missing"), std::string::npos);
  ASSERT_NE(missing, nullptr);
  missing->play();
  EXPECT_EQ(missing->getState(), AudioPlayer::kStopped);
  EXPECT_EQ(missing->getDuration(), 0.0f);
}

}  // namespace
