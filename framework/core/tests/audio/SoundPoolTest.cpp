/*
 * Checks how a pool limits the players that sound at the same time. The limit applies to play, not
 * to creation: a full pool still yields a player, but playing it leaves it stopped. A place
 * becomes free when a player is stopped or its end is reported, and the refused player can then be
 * played. Each test runs once for each backend, chosen by the bool parameter.
 */
#include "framework/core/audio/SoundPool.h"

#include <gtest/gtest.h>

#include "AudioTestRecorder.h"
#include "GxAudioTestSupport.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"

namespace {

using zqutil::AudioPlayer;
using zqutil::SoundEngine;

// Pool limits hold on both backends.
class SoundPoolTest : public gxtest::GxSoundTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GxSoundTest::SetUp();
    writeTone("click", 11025);
    // True starts the engine without a device and so on the silent backend, false on OpenAL.
    startEngine(GetParam());
    engine = SoundEngine::getInstance();
  }
  AudioPlayer* play(const std::string& pool) {
    AudioPlayer* player = engine->createPlayer(pool, "click");
    if (player) player->play();
    return player;
  }
  SoundEngine* engine = nullptr;
};

TEST_P(SoundPoolTest, AFullPoolRefusesUntilAPlayerStops) {
  zqutil::SoundPool* pool = engine->createPool("ui", 3, 1, 22050, 1);
  AudioPlayer* first = play("ui");
  play("ui");
  play("ui");
  AudioPlayer* fourth = play("ui");
  ASSERT_NE(fourth, nullptr);
  // The refused player is played later, so the test holds it until then.
  fourth->retain();
  EXPECT_FALSE(pool->canPlay());
  EXPECT_EQ(pool->getPlayingCount(), 3);
  EXPECT_EQ(fourth->getState(), AudioPlayer::kStopped);
  EXPECT_EQ(engine->getPlayingPlayers().size(), 3u);

  first->stop();
  EXPECT_EQ(pool->getPlayingCount(), 2);
  fourth->play();
  EXPECT_EQ(fourth->getState(), AudioPlayer::kPlaying);
  EXPECT_EQ(pool->getPlayingCount(), 3);
  fourth->release();
}

TEST_P(SoundPoolTest, AOnePlayerPoolTakesANewPlayerOnceTheFirstHasFinished) {
  zqutil::SoundPool* pool = engine->createPool("ambientloop", 1, 1, 22050, 1);
  audiotest::FinishRecorder recorder;
  AudioPlayer* first = engine->createPlayer("ambientloop", "click");
  recorder.listenTo(first);
  first->play();
  AudioPlayer* second = engine->createPlayer("ambientloop", "click");
  second->retain();
  second->play();
  EXPECT_EQ(second->getState(), AudioPlayer::kStopped);

  // The click lasts 11025 frames, 0.5 s, so 0.6 s passes its end and frees the only place.
  advance(0.6);
  EXPECT_EQ(recorder.finished, std::vector<AudioPlayer*>{first});
  EXPECT_EQ(pool->getPlayingCount(), 0);
  second->play();
  EXPECT_EQ(second->getState(), AudioPlayer::kPlaying);
  second->release();
}

// Names the runs after their backend, so a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(Backends, SoundPoolTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Silent" : "OpenAL"; });

}  // namespace
