/*
 * Covers two ways of playing music. A BackgroundMusicComponent runs its own playlist: playTrack()
 * starts a track and puts a delayed call on the node, which asks getNextTrack() for the one to
 * follow. The menu, world map and upgrade components instead listen for messages on the bus, make
 * themselves the provider of the shared music manager and leave the playing to it. frames() moves
 * the node's actions without the sound, whereas advance() lets a track reach its end.
 */
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "actions/GxAction.h"
#include "core/CustomValueMessage.h"
#include "core/MessageTypes.h"
#include "framework/core/audio/SoundPool.h"
#include "nodes/GxNode.h"
#include "sound/BackgroundMusicComponent.h"
#include "sound/MenuMusicComponent.h"
#include "sound/UpgradeMusicComponent.h"
#include "worldmap/Location.h"
#include "worldmap/WorldMapMusicComponent.h"

namespace vorrak::test {
namespace {

using zqutil::AudioPlayer;

constexpr const char* kMenuTheme = "bgm/misc/bgm_menu_and_charakterselection";

// Plays the tracks of its list in turn.
class PlaylistComponent : public BackgroundMusicComponent {
 public:
  explicit PlaylistComponent(std::vector<std::string> tracks) : m_tracks(std::move(tracks)) {}
  std::string getNextTrack() override {
    if (m_tracks.empty()) return "";
    // The counter only grows and the remainder wraps it: with two tracks the picks are 0, 1, 0. An
    // empty list must return before this, as a remainder by zero is undefined.
    return m_tracks[m_next++ % m_tracks.size()];
  }

 private:
  std::vector<std::string> m_tracks;
  size_t m_next = 0;
};

class MusicComponentsTest : public GameSoundTest {
 protected:
  void SetUp() override {
    GameSoundTest::SetUp();
    writeTrack("bgm/sixty", 60);
    writeTrack("bgm/three", 3);
    writeTrack("bgm/thirty", 30);
    writeTrack(kMenuTheme, 40);
    for (int i = 1; i <= 4; ++i) writeTrack("bgm/worldmap/bgm_map_background_" + std::to_string(i), 40);
    writeTrack("bgm/worldmap/cue_map_journey_begins", 8);
    node = keep(gx::GxNode::create());
    // The node is put in no scene, so it is entered by hand to let its actions run. TearDown
    // leaves it and stops those actions before the fixture's own clean-up, since they work on the
    // components and players.
    node->onEnter();
  }
  void TearDown() override {
    node->onExit();
    node->stopAllActions();
    GameSoundTest::TearDown();
  }
  PlaylistComponent* playlist(std::vector<std::string> tracks) {
    auto* component = keep(new PlaylistComponent(std::move(tracks)));
    component->release();
    component->attach(node);
    return component;
  }
  // Director frames: the actions on the node run, the sound is neither mixed nor updated.
  void frames(double seconds, double each = 0.05) {
    for (double done = 0; done < seconds - 1e-9; done += each) frame(each);
  }
  void send(int type) {
    Message message(type);
    bus->dispatch(&message);
  }
  AudioPlayer* managerTrack() const {
    return music->getCurrentTracks().empty() ? nullptr : music->getCurrentTracks().front();
  }
  gx::GxNode* node = nullptr;
};

TEST_F(MusicComponentsTest, TheNextTrackIsScheduledThreePointEightFiveSecondsBeforeTheEnd) {
  const struct {
    const char* track;
    float delay;
  } cases[] = {{"bgm/sixty", 56.15f}, {"bgm/thirty", 26.15f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    PlaylistComponent* component = playlist({c.track});
    component->playTrack(c.track);
    ASSERT_NE(component->getNextTrackAction(), nullptr);
    EXPECT_NEAR(static_cast<gx::GxFiniteTimeAction*>(component->getNextTrackAction())->getDuration(), c.delay, 1e-3);
    component->stopAllNow();
    EXPECT_EQ(component->getNextTrackAction(), nullptr);
  }
}

TEST_F(MusicComponentsTest, TheScheduledCallStartsTheNextTrackAndTheOldOneFadesLater) {
  PlaylistComponent* component = playlist({"bgm/thirty", "bgm/sixty"});
  component->nextTrack();
  AudioPlayer* first = keep(component->getTracks().front());
  // The call is due at 30 - 3.85 = 26.15 seconds, so this span and the next end on either side of
  // it. The sound is not mixed here, so the first track cannot end by itself and its stop below
  // comes from the fade.
  frames(26.1);
  EXPECT_EQ(component->getCurrentTrackName(), "bgm/thirty");
  frames(0.2);
  EXPECT_EQ(component->getCurrentTrackName(), "bgm/sixty");
  ASSERT_EQ(component->getTracks().size(), 1u);
  EXPECT_FLOAT_EQ(component->getTracks().front()->getVolume(), 1.0f);
  // About 1.25 seconds after the switch the old track is still at full volume; at about 2.55 it is
  // near half, and by 4.15 it has stopped. The new track has full volume from its start, unlike in
  // the manager's crossfade.
  frames(1.1);
  EXPECT_FLOAT_EQ(first->getVolume(), 1.0f);
  frames(1.3);
  EXPECT_NEAR(first->getVolume(), 0.5f, 0.06f);
  frames(1.6);
  EXPECT_EQ(first->getState(), AudioPlayer::kStopped);
}

TEST_F(MusicComponentsTest, ADurationOfZeroSchedulesAfterOnePointOneFiveSeconds) {
  // A full music pool keeps the new player from starting, so its duration reads 0.
  PlaylistComponent* component = playlist({"bgm/sixty"});
  AudioPlayer* a = keep(engine->createPlayer("music", "bgm/thirty"));
  AudioPlayer* b = keep(engine->createPlayer("music", "bgm/thirty"));
  a->play();
  b->play();
  component->playTrack("bgm/sixty");
  ASSERT_NE(component->getNextTrackAction(), nullptr);
  // The delay is what a duration of 5 seconds would give: 5 - 3.85 = 1.15.
  EXPECT_NEAR(static_cast<gx::GxFiniteTimeAction*>(component->getNextTrackAction())->getDuration(), 1.15f, 1e-4);
}

TEST_F(MusicComponentsTest, AShortTrackHandsOverWhenItEnds) {
  PlaylistComponent* component = playlist({"bgm/three", "bgm/thirty"});
  component->nextTrack();
  frames(0.2);  // the scheduled call has a negative delay and never comes
  EXPECT_EQ(component->getCurrentTrackName(), "bgm/three");
  // Now the sound runs too, and the track's own end asks for the next one.
  advance(3.2);
  EXPECT_EQ(component->getCurrentTrackName(), "bgm/thirty");
  EXPECT_TRUE(component->isPlaying());
}

TEST_F(MusicComponentsTest, TwoStartsWithinTheOverlapCutTheFirstOnlyAfterItsOwnWaitAndFade) {
  PlaylistComponent* component = playlist({});
  component->playTrack("bgm/sixty");
  AudioPlayer* first = keep(component->getTracks().front());
  frames(0.5);
  component->playTrack("bgm/thirty");
  AudioPlayer* second = keep(component->getTracks().front());
  EXPECT_FLOAT_EQ(second->getVolume(), 1.0f);
  // The old track's wait begins at the second playTrack(): 1.2 seconds later it is untouched, and
  // after 4.0 seconds it has waited, faded and stopped. The cut reaches only the track it was set
  // up for, so the newer one plays on.
  frames(1.2);
  EXPECT_FLOAT_EQ(first->getVolume(), 1.0f);
  frames(2.8);
  EXPECT_EQ(first->getState(), AudioPlayer::kStopped);
  EXPECT_EQ(second->getState(), AudioPlayer::kPlaying);
}

TEST_F(MusicComponentsTest, WithoutANextTrackEverythingFadesOut) {
  PlaylistComponent* component = playlist({});
  component->playTrack("bgm/sixty");
  AudioPlayer* track = keep(component->getTracks().front());
  // The empty playlist yields an empty name. The track leaves the component's list at once but
  // sounds on while it fades, here without the wait that precedes the fade after a track change:
  // it is near half volume after 1.3 seconds.
  component->nextTrack();
  EXPECT_TRUE(component->getTracks().empty());
  frames(1.3);
  EXPECT_NEAR(track->getVolume(), 0.5f, 0.06f);
  frames(1.4);
  EXPECT_EQ(track->getState(), AudioPlayer::kStopped);
}

TEST_F(MusicComponentsTest, WithoutAMusicPoolTracksStopAndNothingIsScheduled) {
  PlaylistComponent* component = playlist({});
  component->playTrack("bgm/sixty");
  AudioPlayer* track = keep(component->getTracks().front());
  engine->unloadPool("music");
  // Without a pool there is no player to start. The old track ends up stopped with no frame in
  // which to fade, and the call scheduled by the first playTrack() must be gone as well.
  component->playTrack("bgm/thirty");
  EXPECT_TRUE(component->getTracks().empty());
  EXPECT_EQ(track->getState(), AudioPlayer::kStopped);
  EXPECT_EQ(component->getNextTrackAction(), nullptr);
}

TEST_F(MusicComponentsTest, TheMenuComponentTakesOverOn237AndIgnores238) {
  MenuMusicComponent* menu = keep(MenuMusicComponent::create(node));
  send(kMsgMenuMusicStops);
  EXPECT_EQ(music->getProvider(), nullptr);
  send(kMsgMenuMusicStarts);
  EXPECT_EQ(music->getProvider(), menu);
  ASSERT_NE(managerTrack(), nullptr);
  AudioPlayer* theme = managerTrack();
  EXPECT_EQ(theme->getSoundName(), kMenuTheme);
  EXPECT_EQ(menu->getNextTrack(), kMenuTheme);

  // The party screen's component takes over: the theme plays on undisturbed.
  MenuMusicComponent* party = keep(MenuMusicComponent::create(node));
  // Both components are on the bus now, and the one created last ends up as provider. The manager
  // keeps the same player, as it does when syncing with a provider that lists the current track.
  send(kMsgMenuMusicStarts);
  EXPECT_EQ(music->getProvider(), party);
  EXPECT_EQ(managerTrack(), theme);
}

TEST_F(MusicComponentsTest, TheWorldMapFollowsItsMessages) {
  WorldMapMusicComponent* map = keep(WorldMapMusicComponent::create(node));
  ASSERT_NE(map->getEncounterCue(), nullptr);
  EXPECT_FALSE(map->getEncounterCue()->isLooping());
  send(kMsgMenuMusicStarts);  // replaced handler: nothing
  EXPECT_EQ(music->getProvider(), nullptr);

  send(kMsgWorldMapEntered);
  EXPECT_EQ(music->getProvider(), map);
  ASSERT_NE(managerTrack(), nullptr);
  AudioPlayer* background = managerTrack();
  EXPECT_EQ(background->getSoundName().rfind("bgm/worldmap/bgm_map_background_", 0), 0u);

  for (int type : {152, 156, 158, 166}) send(type);  // music plays: nothing changes
  EXPECT_EQ(managerTrack(), background);
  // The single entry is the background's own fade-in, still there because no update has run; a
  // change of track would have added another.
  EXPECT_TRUE(music->getFades().size() == 1u && music->getFades().front().player == background);

  Location village(1);
  CustomValuesMessage<Location*, bool> arrived(kMsgLocationReached, &village, true);
  bus->dispatch(&arrived);
  EXPECT_EQ(managerTrack(), background);
  EXPECT_EQ(map->getEncounterCue()->getState(), AudioPlayer::kStopped);

  Location ambush(2);
  CustomValuesMessage<Location*, bool> attacked(kMsgLocationReached, &ambush, true);
  bus->dispatch(&attacked);
  EXPECT_EQ(map->getEncounterCue()->getState(), AudioPlayer::kPlaying);
  // The cue plays in a different pool from the music, so it takes up none of the music's places
  // and sounds on while the manager fades the background out.
  EXPECT_EQ(map->getEncounterCue()->getPoolName(), "ui");
  EXPECT_TRUE(music->getCurrentTracks().empty());
  ASSERT_EQ(music->getFades().size(), 1u);
  EXPECT_TRUE(music->getFades().front().fadeOut);

  CustomValuesMessage<worldmap::Path*, Coordinate> setOut(kMsgJourneyMoved, nullptr, Coordinate{3, 4});
  bus->dispatch(&setOut);
  ASSERT_NE(managerTrack(), nullptr);
  EXPECT_EQ(managerTrack()->getSoundName(), "bgm/worldmap/cue_map_journey_begins");
  EXPECT_EQ(map->getEncounterCue()->getState(), AudioPlayer::kPlaying);

  music->stopAll();
  // Type 166 changed nothing above while music played; it takes effect now because stopAll() has
  // left silence.
  send(166);  // silent: the provider's music comes back
  ASSERT_NE(managerTrack(), nullptr);
  EXPECT_EQ(managerTrack()->getSoundName().rfind("bgm/worldmap/bgm_map_background_", 0), 0u);

  send(kMsgWorldMapExiting);
  EXPECT_EQ(music->getProvider(), nullptr);
}

TEST_F(MusicComponentsTest, TheUpgradeScreensTakeOverOn239Only) {
  UpgradeMusicComponent* upgrade = keep(UpgradeMusicComponent::create(node));
  for (int type : {kMsgUpgradeLayerExiting.value, kMsgMenuMusicStarts.value, kMsgMenuMusicStops.value}) send(type);
  EXPECT_EQ(music->getProvider(), nullptr);
  EXPECT_TRUE(music->getCurrentTracks().empty());
  send(kMsgUpgradeLayerEntered);
  EXPECT_EQ(music->getProvider(), upgrade);
  ASSERT_NE(managerTrack(), nullptr);
  EXPECT_EQ(managerTrack()->getSoundName(), kMenuTheme);
}

TEST_F(MusicComponentsTest, DestroyedComponentsLeaveTheBus) {
  // The component is not held with keep() this time, so nothing in the test keeps it alive past
  // the next step. Had it stayed on the bus after its destruction, the message sent below would
  // reach a dead object.
  ASSERT_NE(MenuMusicComponent::create(node), nullptr);
  step();  // the autorelease pool lets go: the component is gone
  send(kMsgMenuMusicStarts);
  EXPECT_EQ(music->getProvider(), nullptr);
}

}  // namespace
}  // namespace vorrak::test
