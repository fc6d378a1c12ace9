/*
 * Runs the sound system against the engine on the loopback device, with the short tones the
 * fixture writes. A sound goes by name through the sound table to its pool and from there to a
 * player, so the tests look at the engine's list of playing players, at player states and at
 * rendered output. Muting, stopping and purging are static calls and are checked both with a live
 * instance and after it is gone.
 */
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "actions/GxActionInterval.h"
#include "framework/core/audio/SoundPool.h"
#include "sound/SoundComponent.h"

namespace vorrak::test {
namespace {

using zqutil::AudioPlayer;

class SoundSystemTest : public GameSoundTest {};

TEST_F(SoundSystemTest, InitCreatesTheGamePoolsAndLoadsTheInterfaceSounds) {
  const struct {
    const char* name;
    int maxPlayers, channel, channelCount;
  } pools[] = {{"ui", 3, 1, 1},         {"music", 2, 0, 2},       {"vocals", 2, 1, 1},   {"soundspots", 4, 1, 1},
               {"ambientloop", 1, 1, 1}, {"ambientfx", 1, 1, 1}, {"objectfx", 8, 1, 1}};
  // Comparing the count as well catches a pool that was added without an entry in this table.
  EXPECT_EQ(engine->getPoolNames().size(), std::size(pools));
  for (const auto& expected : pools) {
    SCOPED_TRACE(expected.name);
    zqutil::SoundPool* pool = engine->getSoundPool(expected.name);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->getMaxPlayers(), expected.maxPlayers);
    EXPECT_EQ(pool->getChannel(), expected.channel);
    EXPECT_EQ(pool->getSampleRate(), 22050);
    EXPECT_EQ(pool->getChannelCount(), expected.channelCount);
  }
  EXPECT_EQ(engine->getLoadedSoundNames("ui").size(), 10u);
  EXPECT_EQ(engine->getLoadedSoundNames("vocals"), std::set<std::string>{"units/vocals/player/voc_player_select_1"});
  // Ten interface sounds and one vocal make the eleven entries, so the table holds nothing that
  // was not loaded.
  EXPECT_EQ(sounds->getSoundTable().size(), 11u);
  EXPECT_EQ(sounds->getSoundTable().at("menu/sfx_rewscreen_countup_gold"), "ui");
  EXPECT_EQ(sounds->getSoundTable().at("units/vocals/player/voc_player_select_1"), "vocals");
  EXPECT_TRUE(sounds->isRunning());
}

TEST_F(SoundSystemTest, PlaySoundFiresTableSoundsWhileTheEffectsChannelIsOn) {
  // Channel 1 carries the effect pools, channel 0 the music. At volume 0 the sound is dropped
  // before it takes a player, while 0.01 is enough to let it start.
  engine->setVolume(1, 0);
  sounds->playSound("menu/sfx_button_big");
  EXPECT_TRUE(engine->getPlayingPlayers().empty());
  engine->setVolume(1, 0.01f);
  sounds->playSound("menu/sfx_button_big");
  EXPECT_EQ(playersOf("menu/sfx_button_big").size(), 1u);
  sounds->playSound("menu/sfx_rewscreen_plus_xp");  // not in the table
  sounds->playSound(nullptr);
  // Still the one button sound: neither the unknown name nor null started a player.
  EXPECT_EQ(engine->getPlayingPlayers().size(), 1u);
  EXPECT_GT(render(0.05).loudest(), 0.0f);
}

TEST_F(SoundSystemTest, AFourthInterfaceSoundInOneFrameFindsTheUiPoolFull) {
  for (int i = 0; i < 4; ++i) sounds->playSound("menu/sfx_button_big");
  // The pool's limit is three players, so the fourth request is refused and no running sound is
  // cut off for it.
  EXPECT_EQ(playersOf("menu/sfx_button_big").size(), 3u);
  step();  // the refused player was only held by the autorelease pool
  EXPECT_EQ(engine->getPlayingPlayers().size(), 3u);
}

TEST_F(SoundSystemTest, MuteReasonsAreBitsAndOnlyTheEdgesPauseOrResume) {
  sounds->playSound("menu/sfx_button_big");
  AudioPlayer* click = keep(playersOf("menu/sfx_button_big").front());
  const struct {
    bool add;
    unsigned reason;
    int state;
  } steps[] = {
      {true, 2, AudioPlayer::kPaused},  {true, 2, AudioPlayer::kPaused},  {false, 2, AudioPlayer::kPlaying},
      {true, 0, AudioPlayer::kPaused},  {true, 1, AudioPlayer::kPaused},  {false, 0, AudioPlayer::kPaused},
      {false, 1, AudioPlayer::kPlaying}, {false, 3, AudioPlayer::kPlaying}, {true, 33, AudioPlayer::kPaused},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << (s.add ? "add " : "remove ") << s.reason);
    if (s.add)
      SoundSystem::addMuteReason(s.reason);
    else
      SoundSystem::removeMuteReason(s.reason);
    EXPECT_EQ(click->getState(), s.state);
    EXPECT_EQ(sounds->isRunning(), s.state == AudioPlayer::kPlaying);
  }
  EXPECT_EQ(sounds->getMuteReasons(), 2u);  // reason 33 is bit 1
  // This block is thrown away and the next one measured, so that sound from around the moment of
  // the pause does not count.
  render(0.05);
  EXPECT_LT(render(0.05).loudest(), 1e-4f);
}

TEST_F(SoundSystemTest, ASoundStartedWhileMutedPlaysAndIsNotPausedAgain) {
  sounds->playSound("menu/sfx_button_big");
  AudioPlayer* before = keep(playersOf("menu/sfx_button_big").front());
  // The pause happens once, on the change from no reason to one. It catches the players running at
  // that moment, and a sound started later is left to play.
  SoundSystem::addMuteReason(1);
  sounds->playSound("menu/sfx_button_small");  // a click on the pause overlay
  AudioPlayer* during = keep(playersOf("menu/sfx_button_small").front());
  EXPECT_EQ(during->getState(), AudioPlayer::kPlaying);
  render(0.02);
  EXPECT_GT(render(0.05).loudest(), 0.05f);
  SoundSystem::removeMuteReason(1);
  EXPECT_EQ(before->getState(), AudioPlayer::kPlaying);
  EXPECT_EQ(during->getState(), AudioPlayer::kPlaying);
}

TEST_F(SoundSystemTest, StopAllStopsTheNodesTaggedActionButNoPlayer) {
  gx::GxAction* tagged = gx::GxDelayTime::create(10);
  // stopAll looks for tag 0. The action with tag 7 and the running player show what it must leave
  // alone.
  tagged->setTag(0);
  sounds->runAction(tagged);
  gx::GxAction* other = gx::GxDelayTime::create(10);
  other->setTag(7);
  sounds->runAction(other);
  sounds->playSound("menu/sfx_button_huge");
  SoundSystem::stopAll();
  EXPECT_EQ(sounds->getActionByTag(0), nullptr);
  EXPECT_EQ(sounds->getActionByTag(7), other);
  EXPECT_EQ(playersOf("menu/sfx_button_huge").size(), 1u);
}

TEST_F(SoundSystemTest, PurgingTakesTheEngineAlongAndMuteReasonsThenDoNothing) {
  SoundSystem::purgeInstance();
  // existingInstance is asked because it creates nothing; getInstance would bring the engine back
  // and hide a failed purge.
  EXPECT_EQ(zqutil::SoundEngine::existingInstance(), nullptr);
  SoundSystem::addMuteReason(0);
  SoundSystem::removeMuteReason(0);
  SoundSystem::stopAll();
  EXPECT_EQ(zqutil::SoundEngine::existingInstance(), nullptr);
  // The fixture's pointers went stale with the purge and must be fetched again before use. The new
  // system starts with no mute reasons and its pools in place.
  sounds = SoundSystem::getInstance();
  engine = zqutil::SoundEngine::getInstance();
  EXPECT_EQ(sounds->getMuteReasons(), 0u);
  EXPECT_NE(engine->getSoundPool("ui"), nullptr);
}

TEST_F(SoundSystemTest, AButtonsSoundComponentClicks) {
  SoundComponent component(0);
  EXPECT_EQ(component.getValue(), 0);
  EXPECT_EQ(component.getSoundName(), "menu/sfx_button_small");
  component.onSelected();
  component.onUnselected(true);
  component.onActivated();
  EXPECT_TRUE(engine->getPlayingPlayers().empty());
  // Of the four notifications this is the one that plays; selecting, unselecting and the similarly
  // named onActivated stay silent.
  component.onActivate();
  EXPECT_EQ(playersOf("menu/sfx_button_small").size(), 1u);
}

}  // namespace
}  // namespace vorrak::test
