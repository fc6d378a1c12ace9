/*
 * Measures what OpenAL-backed players really put into the mix, next to the state they report.
 * Tests take a player from the fixture's "fx" pool, change it, render a stretch of time and
 * compare the levels that come back. After a gain change they measure through settle(), so that
 * the change itself is not part of the reading. The end of playback is followed with advance() and
 * a FinishRecorder.
 */
#include "framework/core/audio/AudioPlayerOpenAL.h"

#include <gtest/gtest.h>

#include "AudioTestRecorder.h"
#include "GxAudioTestSupport.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/core/audio/SoundPool.h"

namespace {

using zqutil::AudioPlayer;
using zqutil::SoundEngine;

class AudioPlayerOpenALTest : public gxtest::GxSoundTest {
 protected:
  void SetUp() override {
    GxSoundTest::SetUp();
    writeTone("long", 44100);  // 2 s
    writeTone("short", 5512);  // 0.25 s
    startEngine();
    engine = SoundEngine::getInstance();
    // Channel 1 carries the "fx" pool; at full volume a measured level depends on the player's own
    // settings alone.
    engine->setVolume(1, 1.0f);
    engine->createPool("fx", 4, 1, 22050, 1);
  }
  // A missing player is recorded as a failure but does not end the test, so the caller still gets
  // the null.
  AudioPlayer* player(const std::string& sound) {
    AudioPlayer* created = engine->createPlayer("fx", sound);
    EXPECT_NE(created, nullptr);
    return created;
  }
  // The level once gain changes have settled.
  gxtest::MixLevels settle() {
    // The first 0.05 s is rendered and thrown away, because a gain change may still be under way
    // in it.
    render(0.05);
    return render(0.1);
  }
  SoundEngine* engine = nullptr;
};

TEST_F(AudioPlayerOpenALTest, VolumeAndPanAreClamped) {
  AudioPlayer* sound = player("long");
  // One input serves both setters and shows their different ranges: -3 becomes volume 0 but pan
  // -1, while 0.4 lies inside both and stays.
  const struct {
    float in, volume, pan;
  } cases[] = {{1.5f, 1, 1}, {-3, 0, -1}, {0.4f, 0.4f, 0.4f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    sound->setVolume(c.in);
    sound->setPan(c.in);
    EXPECT_FLOAT_EQ(sound->getVolume(), c.volume);
    EXPECT_FLOAT_EQ(sound->getPan(), c.pan);
  }
}

TEST_F(AudioPlayerOpenALTest, PanPositionsLieOnTheUnitCircle) {
  // Pan is an angle of up to 90 degrees to either side: 0.5 means 45 degrees, so x and z are both
  // 0.7071. A straight line from side to side would give x = 0.5 and fail.
  const struct {
    float pan, x, z;
  } cases[] = {{-1, -1, 0}, {0, 0, 1}, {1, 1, 0}, {0.5f, 0.70710678f, 0.70710678f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pan);
    float position[3];
    zqutil::panPosition(c.pan, position);
    EXPECT_NEAR(position[0], c.x, 1e-6);
    EXPECT_EQ(position[1], 0.0f);
    EXPECT_NEAR(position[2], c.z, 1e-6);
  }
}

TEST_F(AudioPlayerOpenALTest, IsHeardWhilePlayingAndSilentWhilePaused) {
  EXPECT_LT(render(0.1).loudest(), 1e-6f);
  AudioPlayer* sound = player("long");
  sound->play();
  EXPECT_GT(render(0.1).loudest(), 0.1f);
  sound->pause();
  EXPECT_EQ(sound->getState(), AudioPlayer::kPaused);
  EXPECT_LT(settle().loudest(), 1e-4f);
  sound->play();  // play on a paused player resumes it
  EXPECT_EQ(sound->getState(), AudioPlayer::kPlaying);
  EXPECT_GT(settle().loudest(), 0.1f);
  sound->play();  // and on a playing one changes nothing
  // The second play must not count the player twice, neither in the pool nor in the engine's list.
  EXPECT_EQ(engine->getSoundPool("fx")->getPlayingCount(), 1);
  EXPECT_EQ(engine->getPlayingPlayers().size(), 1u);
}

TEST_F(AudioPlayerOpenALTest, LoudnessIsThePlayerVolumeTimesTheChannelVolume) {
  AudioPlayer* sound = player("long");
  sound->play();
  // The level with both volumes at 1 is the reference; dividing by it cancels the tone's own
  // amplitude. For 0.8 x 0.25 the ratio has to lie within 0.02 of 0.2. Six settles take 0.9 s, so
  // the 2 s tone lasts through the table.
  const float full = settle().loudest();
  const struct {
    float volume, channel;
  } cases[] = {{0.5f, 1}, {1, 0.5f}, {0.5f, 0.5f}, {0.8f, 0.25f}, {1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volume << " x " << c.channel);
    sound->setVolume(c.volume);
    engine->setVolume(1, c.channel);
    EXPECT_NEAR(settle().loudest() / full, c.volume * c.channel, 0.02f);
  }
}

TEST_F(AudioPlayerOpenALTest, PanMovesTheSoundBetweenTheSides) {
  AudioPlayer* sound = player("long");
  sound->setPan(-1);
  sound->play();
  const gxtest::MixLevels left = settle();
  // The near side has to be four times as loud; the far side need not be silent.
  EXPECT_GT(left.left, 4 * left.right);
  sound->setPan(1);
  const gxtest::MixLevels right = settle();
  EXPECT_GT(right.right, 4 * right.left);
  sound->setPan(0);
  const gxtest::MixLevels centre = settle();
  EXPECT_NEAR(centre.left / centre.right, 1.0f, 0.05f);
}

TEST_F(AudioPlayerOpenALTest, TheEndIsReportedThroughTheQueueAndOnlyForAnEndOfPlayback) {
  audiotest::FinishRecorder recorder;
  AudioPlayer* ends = player("short");
  AudioPlayer* stopped = player("long");
  // The player is used again after its end was reported, so the test holds a reference of its own
  // until the last line.
  ends->retain();
  recorder.listenTo(ends);
  recorder.listenTo(stopped);
  // 5512 frames at 22050 Hz are 0.24998 s, which is why the comparison needs a tolerance.
  EXPECT_NEAR(ends->getDuration(), 0.25f, 1e-4);
  ends->play();
  stopped->play();
  stopped->stop();
  EXPECT_EQ(engine->getSoundPool("fx")->getPlayingCount(), 1);

  // 0.2 s is short of the end and the next 0.1 s passes it. The recorder then holds one player, so
  // stopping the other one reported nothing.
  advance(0.2);
  EXPECT_TRUE(recorder.finished.empty());
  advance(0.1);
  EXPECT_EQ(recorder.finished, std::vector<AudioPlayer*>{ends});
  EXPECT_EQ(ends->getState(), AudioPlayer::kStopped);
  EXPECT_EQ(engine->getSoundPool("fx")->getPlayingCount(), 0);
  EXPECT_TRUE(engine->getPlayingPlayers().empty());
  // A stopped player plays again from the start.
  ends->play();
  EXPECT_GT(render(0.1).loudest(), 0.1f);
  ends->release();
}

TEST_F(AudioPlayerOpenALTest, ALoopingEffectNeverEnds) {
  audiotest::FinishRecorder recorder;
  AudioPlayer* loop = player("short");
  recorder.listenTo(loop);
  loop->setLooping(true);
  loop->play();
  // Sixty frames are 1 s, four rounds of the 0.25 s tone. Measuring each frame alone would also
  // show a gap where the loop starts over.
  for (int i = 0; i < 60; ++i) EXPECT_GT(step(1.0 / 60).loudest(), 0.1f) << "frame " << i;
  EXPECT_TRUE(recorder.finished.empty());
  EXPECT_EQ(loop->getState(), AudioPlayer::kPlaying);
}

TEST_F(AudioPlayerOpenALTest, AMissingSoundGivesNoPlayer) {
  std::string log = gxtest::captureStdout([&] { EXPECT_EQ(engine->createPlayer("fx", "missing"), nullptr); });
  EXPECT_NE(log.find("ZQAUDIO: unable to load file: missing"), std::string::npos);
  // The content begins with the Ogg page marker, so the first four bytes alone do not give the
  // damage away.
  writeSoundFile("damaged", "OggS but nothing more");
  log = gxtest::captureStdout([&] { EXPECT_EQ(engine->createPlayer("fx", "damaged"), nullptr); });
  EXPECT_NE(log.find("ZQAUDIO: not a playable Ogg Vorbis file: damaged"), std::string::npos);
  EXPECT_TRUE(engine->getLoadedSoundNames("fx").empty());
}

}  // namespace
