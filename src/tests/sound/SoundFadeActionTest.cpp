/*
 * Drives fade actions on a real player frame by frame and compares volume and play state at chosen
 * times. The node is kept out of any scene, so the fixture enters and leaves it by hand, and
 * frame() then moves both the actions and the sound on.
 */
#include "sound/SoundFadeAction.h"

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "actions/GxActionComposition.h"
#include "nodes/GxNode.h"

namespace vorrak::test {
namespace {

using zqutil::AudioPlayer;

class SoundFadeActionTest : public GameSoundTest {
 protected:
  void SetUp() override {
    GameSoundTest::SetUp();
    // Ten seconds outlast the longest run here, three seconds, so a stop comes from the fade and
    // not from the end of the track.
    writeTrack("bgm/a", 10);
    node = keep(gx::GxNode::create());
    node->onEnter();
  }
  void TearDown() override {
    node->onExit();
    node->stopAllActions();
    GameSoundTest::TearDown();
  }
  gx::GxNode* node = nullptr;
};

TEST_F(SoundFadeActionTest, APendingFadeInStartsItsPlayerSilentOnTheFirstFrame) {
  AudioPlayer* player = keep(engine->createPlayer("music", "bgm/a"));
  node->runAction(SoundFadeAction::createFadeIn(player, true, 2.0f));
  EXPECT_EQ(player->getState(), AudioPlayer::kStopped);
  // This step starts the player at volume 0 but counts no time for the fade. The next 1.0 of 2.0
  // seconds therefore gives 0.5, not 0.55.
  frame(0.1);
  EXPECT_EQ(player->getState(), AudioPlayer::kPlaying);
  EXPECT_FLOAT_EQ(player->getVolume(), 0.0f);
  frame(1.0);
  EXPECT_NEAR(player->getVolume(), 0.5f, 1e-4);
  frame(1.0);
  EXPECT_FLOAT_EQ(player->getVolume(), 1.0f);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(SoundFadeActionTest, APendingFadeOutStopsItsPlayerAtTheEndAfterItsDelay) {
  AudioPlayer* player = keep(engine->createPlayer("music", "bgm/a"));
  player->play();
  node->runAction(gx::GxSequence::create(gx::GxDelayTime::create(1.0f),
                                         SoundFadeAction::createFadeOut(player, true, 2.0f), nullptr));
  frame(0);  // an action's first step counts no time
  const struct {
    double step;
    float volume;
    // The delay ends at 1.0. At 1.5 a quarter of the fade is over, volume 0.75; at 2.5 three
    // quarters, 0.25; at 3.0 it reaches 0 and the player stops.
    int state;
  } frames[] = {{0.5, 1, AudioPlayer::kPlaying},
                {0.5, 1, AudioPlayer::kPlaying},
                {0.5, 0.75f, AudioPlayer::kPlaying},
                {1.0, 0.25f, AudioPlayer::kPlaying},
                {0.5, 0, AudioPlayer::kStopped}};
  double at = 0;
  for (const auto& f : frames) {
    at += f.step;
    SCOPED_TRACE(at);
    frame(f.step);
    EXPECT_NEAR(player->getVolume(), f.volume, 1e-4);
    EXPECT_EQ(player->getState(), f.state);
  }
}

TEST_F(SoundFadeActionTest, AFadeWithoutPendingOnlyMovesTheVolume) {
  AudioPlayer* player = keep(engine->createPlayer("music", "bgm/a"));
  node->runAction(SoundFadeAction::createFadeOut(player, false, 1.0f));
  frame(0);
  frame(1.0);
  EXPECT_FLOAT_EQ(player->getVolume(), 0.0f);
  // Stopped because it was never started: without pending the fade neither starts a player nor, as
  // the second half shows, stops a playing one at volume 0.
  EXPECT_EQ(player->getState(), AudioPlayer::kStopped);
  player->play();
  node->runAction(SoundFadeAction::createFadeOut(player, false, 1.0f));
  frame(0);
  frame(1.0);
  EXPECT_EQ(player->getState(), AudioPlayer::kPlaying);
}

}  // namespace
}  // namespace vorrak::test
