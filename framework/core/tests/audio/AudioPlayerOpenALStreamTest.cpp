/*
 * Tests music tracks that are decoded from Ogg Vorbis and streamed block by block. Playing queues
 * the first blocks, each frame refills the queue, and the recorder notes every player that reports
 * its end. The helpers differ in one way the cases rely on: render produces sound without running
 * a frame, while step and advance run frames and so keep the stream filled.
 */
#include "framework/core/audio/AudioPlayerOpenALStream.h"

#include <gtest/gtest.h>

#include "AudioTestRecorder.h"
#include "GxAudioTestSupport.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/core/audio/SoundPool.h"

namespace {

using zqutil::AudioPlayer;
using zqutil::SoundEngine;

// At 22050 Hz a mono block lasts 8192 / 22050 = 0.37 s.
constexpr int kBlock = 8192;  // mono samples per streamed block

class AudioPlayerOpenALStreamTest : public gxtest::GxSoundTest {
 protected:
  void SetUp() override {
    GxSoundTest::SetUp();
    startEngine();
    engine = SoundEngine::getInstance();
    engine->setVolume(0, 1.0f);
    engine->createPool("music", 2, 0, 22050, 2);
  }
  AudioPlayer* track(const std::string& name) {
    AudioPlayer* player = engine->createPlayer("music", name);
    // This expectation does not stop the test, so the pointer is checked again before the recorder
    // uses it.
    EXPECT_NE(player, nullptr);
    if (player) recorder.listenTo(player);
    return player;
  }
  SoundEngine* engine = nullptr;
  audiotest::FinishRecorder recorder;
};

TEST_F(AudioPlayerOpenALStreamTest, AShortStreamPlaysItsFewBlocksAndEndsOnce) {
  // The third block is 100 samples short, so the stream ends on a partial read.
  writeTone("three_blocks", 3 * kBlock - 100);  // 1.11 s
  AudioPlayer* player = track("three_blocks");
  // The length is not known before the track is played, and reads as zero until then.
  EXPECT_EQ(player->getDuration(), 0.0f);
  player->play();
  EXPECT_NEAR(player->getDuration(), (3 * kBlock - 100) / 22050.0f, 1e-4);
  EXPECT_GT(advance(1.0).loudest(), 0.1f);
  EXPECT_TRUE(recorder.finished.empty());
  advance(0.2);
  EXPECT_EQ(recorder.finished, std::vector<AudioPlayer*>{player});
  EXPECT_LT(render(0.1).loudest(), 1e-6f);
  // More time after the end shows that it is not reported a second time.
  advance(0.5);
  EXPECT_EQ(recorder.finished.size(), 1u);
}

TEST_F(AudioPlayerOpenALStreamTest, ALongStreamIsRefilledToItsLastBlockAndThenEnds) {
  writeTone("stereo_long", 5 * 22050, 2);  // 5 s, 27 blocks of 4096 frames
  AudioPlayer* player = track("stereo_long");
  player->play();
  // Each frame is checked by itself, so one late refill fails the test and names its frame.
  for (int i = 0; i < 4.9 * 60; ++i) ASSERT_GT(step().loudest(), 0.1f) << "frame " << i;
  EXPECT_TRUE(recorder.finished.empty());
  advance(0.3);
  EXPECT_EQ(recorder.finished, std::vector<AudioPlayer*>{player});
  // A finished track must give its place in the pool back.
  EXPECT_EQ(engine->getSoundPool("music")->getPlayingCount(), 0);
}

TEST_F(AudioPlayerOpenALStreamTest, ALoopWrapsWithoutASilentBlock) {
  // Exactly two blocks long: the read that reaches the end is a whole block.
  writeTone("loop", 2 * kBlock);
  AudioPlayer* player = track("loop");
  player->setLooping(true);
  player->play();
  // Two blocks last 0.74 s, so three seconds pass the end of the file about four times.
  for (int i = 0; i < 3 * 60; ++i) ASSERT_GT(step().loudest(), 0.1f) << "frame " << i;
  EXPECT_TRUE(recorder.finished.empty());
  // Clearing the flag lets the stream end at the next end of the file, once the blocks
  // already queued (three seconds) have played.
  player->setLooping(false);
  // The three queued seconds and at most one more pass of 0.74 s fit into four seconds.
  advance(4.0);
  EXPECT_EQ(recorder.finished, std::vector<AudioPlayer*>{player});
}

TEST_F(AudioPlayerOpenALStreamTest, AnUnderrunRestartsThePlayback) {
  writeTone("long", 6 * 22050);
  AudioPlayer* player = track("long");
  player->play();
  render(3.2);  // no frame for longer than the queued blocks last
  EXPECT_LT(render(0.1).loudest(), 1e-6f);
  // One frame refills the queue and starts the sound again. Running dry must not be taken for the
  // end of the track, so nothing is reported below.
  step();
  EXPECT_EQ(player->getState(), AudioPlayer::kPlaying);
  EXPECT_GT(render(0.1).loudest(), 0.1f);
  EXPECT_TRUE(recorder.finished.empty());
}

TEST_F(AudioPlayerOpenALStreamTest, AStoppedStreamPlaysAgainFromTheStart) {
  writeTone("long", 3 * 22050);
  AudioPlayer* player = track("long");
  // The test holds its own reference across stop and the second play, and gives it back at the
  // end.
  player->retain();
  player->play();
  advance(0.5);
  player->stop();
  EXPECT_LT(step().loudest(), 0.5f);
  EXPECT_LT(render(0.1).loudest(), 1e-6f);
  player->play();
  EXPECT_EQ(player->getState(), AudioPlayer::kPlaying);
  // Sound for 2.9 s of a 3 s track shows a restart; going on from 0.5 s would leave only 2.5 s.
  for (int i = 0; i < 2.9 * 60; ++i) ASSERT_GT(step().loudest(), 0.1f) << "frame " << i;
  advance(0.3);
  EXPECT_EQ(recorder.finished, std::vector<AudioPlayer*>{player});
  player->release();
}

TEST_F(AudioPlayerOpenALStreamTest, PausedStreamsAreSilentAndKeepTheirPlace) {
  writeTone("long", 2 * 22050);
  AudioPlayer* player = track("long");
  player->play();
  advance(1.0);
  player->pause();
  // Lets the last of the sound die away before silence is measured.
  render(0.05);
  // The pause is longer than the one second left, so a stream that kept running would end here.
  EXPECT_LT(advance(3.0).loudest(), 1e-4f);
  player->resume();
  advance(0.9);
  EXPECT_TRUE(recorder.finished.empty());
  // Together with the 0.9 s above this makes 1.2 s, just past the second that was left.
  advance(0.3);
  EXPECT_EQ(recorder.finished.size(), 1u);
}

TEST_F(AudioPlayerOpenALStreamTest, BytesThatAreNotOggVorbisAreRefusedWithOneLine) {
  writeSoundFile("not_ogg", std::string(3000, 'x'));
  AudioPlayer* player = nullptr;
  const std::string log = gxtest::captureStdout([&] { player = track("not_ogg"); });
  EXPECT_EQ(log, "Gx: ZQAUDIO: not a playable Ogg Vorbis file: not_ogg\n");
  ASSERT_NE(player, nullptr);
  // The player exists but has no resource, so play leaves it stopped and it does not count as
  // playing.
  EXPECT_EQ(player->getResource(), nullptr);
  player->play();
  EXPECT_EQ(player->getState(), AudioPlayer::kStopped);
  EXPECT_TRUE(engine->getPlayingPlayers().empty());
  EXPECT_EQ(player->getDuration(), 0.0f);
  // A missing track gives a player that never plays, and no line of its own.
  AudioPlayer* missing = nullptr;
  const std::string missingLog = gxtest::captureStdout([&] { missing = track("missing"); });
  EXPECT_EQ(missingLog.find("ZQAUDIO"), std::string::npos);
  ASSERT_NE(missing, nullptr);
  missing->play();
  EXPECT_EQ(missing->getState(), AudioPlayer::kStopped);
}

}  // namespace
