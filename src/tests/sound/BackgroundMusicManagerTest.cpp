/*
 * Drives the background music manager through its crossfades, its next-track timer and its
 * hand-over to a provider, using generated tracks of known length. playTrack() makes a track
 * current and arms the timer; update() then moves the fades and, once the timer runs out, starts
 * the track the provider names. run() calls update() directly, so the sound itself stands still,
 * while advance() also lets tracks reach their end. A player that is read after the manager has
 * dropped it is held with keep() first.
 */
#include "sound/BackgroundMusicManager.h"

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "sound/MenuMusicComponent.h"

namespace vorrak::test {
namespace {

using zqutil::AudioPlayer;

// A provider with a fixed list, always naming its first track next.
class ListProvider : public MenuMusicComponent {
 public:
  explicit ListProvider(std::vector<std::string> tracks) : m_tracks(std::move(tracks)) {}
  const std::vector<std::string>& getTrackList() override { return m_tracks; }
  std::string getNextTrack() override { return m_tracks.empty() ? "" : m_tracks.front(); }

 private:
  std::vector<std::string> m_tracks;
};

class BackgroundMusicManagerTest : public GameSoundTest {
 protected:
  void SetUp() override {
    GameSoundTest::SetUp();
    // The lengths matter: 120 and 30 seconds leave room for a fade of 2.5 seconds and a timer,
    // while 0.5 seconds is shorter than the timer's smallest lead, so that track ends first.
    writeTrack("bgm/long", 120);
    writeTrack("bgm/a", 30);
    writeTrack("bgm/b", 30);
    writeTrack("bgm/short", 0.5);
  }
  AudioPlayer* current(size_t index = 0) const {
    return index < music->getCurrentTracks().size() ? music->getCurrentTracks()[index] : nullptr;
  }
  // Advances the manager alone by `seconds`, in steps of `frame`.
  void run(double seconds, double frame = 0.1) {
    // The tolerance absorbs rounding: ten additions of 0.1 come to just under 1.0, and without it
    // run(1.0) would make an eleventh update. A span that is no multiple of the frame is rounded
    // up to whole frames.
    for (double done = 0; done < seconds - 1e-9; done += frame) music->update(static_cast<float>(frame));
  }
  ListProvider* provider(std::vector<std::string> tracks) {
    auto* created = keep(new ListProvider(std::move(tracks)));
    created->release();
    return created;
  }
};

TEST_F(BackgroundMusicManagerTest, TheNextTrackTimerLeadsTheEndByTwoAndAHalfToFiveSeconds) {
  const struct {
    const char* track;
    uint64_t seed;
    float duration;
  } cases[] = {{"bgm/long", 7, 120}, {"bgm/long", 123456789, 120}, {"bgm/a", 42, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.track << " seed " << c.seed);
    // Seeding comes right before playTrack(), which draws a number for the timer; u is that
    // number, known in advance. For 30 seconds the timer thus lies between 25 (u near 1) and 27.5
    // (u of 0).
    const float u = seedNextFloat(c.seed);
    music->playTrack(c.track, true);
    EXPECT_NEAR(current()->getDuration(), c.duration, 1e-3);
    EXPECT_NEAR(music->getNextTrackTimer(), c.duration - 2.5f - 2.5f * u, 1e-3);
    music->stopAll();
  }
}

TEST_F(BackgroundMusicManagerTest, ATrackWhoseDurationReadsZeroArmsTheTimerAtFiveToSevenAndAHalfSeconds) {
  // Two tracks fill the music pool: the third cannot play, so its duration reads 0.
  music->playTrack("bgm/a", false);
  // No update runs between these calls, so the outgoing track is still playing and keeps its place
  // in the pool.
  music->playTrack("bgm/b", false);
  const float u = seedNextFloat(99);
  music->playTrack("bgm/long", false);
  EXPECT_EQ(current()->getDuration(), 0.0f);
  // This equals the usual formula with 10 seconds in place of the duration: 10 - 2.5 - 2.5 * u.
  // Seeding had to wait until the first two tracks had drawn their numbers.
  EXPECT_NEAR(music->getNextTrackTimer(), 7.5f - 2.5f * u, 1e-4);
  EXPECT_GE(music->getNextTrackTimer(), 5.0f);
  EXPECT_LE(music->getNextTrackTimer(), 7.5f);
}

TEST_F(BackgroundMusicManagerTest, ANewTrackFadesInWhileTheOldFadesOut) {
  music->playTrack("bgm/a", true);
  AudioPlayer* first = keep(current());
  EXPECT_FLOAT_EQ(first->getVolume(), 1.0f);
  EXPECT_TRUE(music->getFades().empty());
  music->playTrack("bgm/b", false);
  AudioPlayer* second = keep(current());
  ASSERT_EQ(music->getCurrentTracks().size(), 1u);
  ASSERT_EQ(music->getFades().size(), 2u);
  // Both fades are linear over 2.5 seconds: after 0.5 seconds the new track has reached 0.5 / 2.5
  // = 0.2 and the old one is down to 0.8. The last checkpoint lies one frame past the end, where
  // the old track must be stopped and both fades gone.
  const struct {
    double at;
    float first, second;
  } checkpoints[] = {{0.5, 0.8f, 0.2f}, {1.5, 0.4f, 0.6f}, {2.6, 0.0f, 1.0f}};
  double done = 0;
  for (const auto& c : checkpoints) {
    SCOPED_TRACE(c.at);
    run(c.at - done);
    done = c.at;
    EXPECT_NEAR(first->getVolume(), c.first, 1e-4);
    EXPECT_NEAR(second->getVolume(), c.second, 1e-4);
  }
  EXPECT_TRUE(music->getFades().empty());
  EXPECT_EQ(first->getState(), AudioPlayer::kStopped);
  EXPECT_EQ(second->getState(), AudioPlayer::kPlaying);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(BackgroundMusicManagerTest, FadingOutDuringAFadeInGoesOnFromTheVolumeReached) {
  music->playTrack("bgm/a", false);
  AudioPlayer* track = keep(current());
  run(1.0);
  EXPECT_NEAR(track->getVolume(), 0.4f, 1e-4);
  music->fadeOutAll();
  EXPECT_TRUE(music->getCurrentTracks().empty());
  EXPECT_LE(music->getNextTrackTimer(), 0.0f);
  // Volume moves at 0.4 per second in either direction, so from 0.4 the track needs one second to
  // fall silent, not 2.5: it is at 0.2 after half a second and stopped by 1.1 seconds.
  run(0.5);
  EXPECT_NEAR(track->getVolume(), 0.2f, 1e-4);
  EXPECT_EQ(track->getState(), AudioPlayer::kPlaying);
  run(0.6);
  EXPECT_EQ(track->getState(), AudioPlayer::kStopped);
  EXPECT_TRUE(music->getFades().empty());
}

TEST_F(BackgroundMusicManagerTest, AnEmptyNameOnlyCancelsTheTimer) {
  music->playTrack("bgm/a", true);
  AudioPlayer* track = current();
  music->playTrack("", false);
  EXPECT_EQ(current(), track);
  EXPECT_TRUE(music->getFades().empty());
  EXPECT_EQ(music->getNextTrackTimer(), -1.0f);
}

TEST_F(BackgroundMusicManagerTest, AMissingTrackFileGivesAPlayerThatStaysSilentUntilTheTimer) {
  music->playTrack("bgm/a", true);
  AudioPlayer* old = keep(current());
  const float u = seedNextFloat(3);
  music->playTrack("bgm/missing", false);
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(current()->getState(), AudioPlayer::kStopped);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_NEAR(music->getNextTrackTimer(), 7.5f - 2.5f * u, 1e-4);
  // Long enough for the old track's fade of 2.5 seconds, yet short of the timer, which is at least
  // 5 here, so no next track is started.
  run(2.6);
  EXPECT_EQ(old->getState(), AudioPlayer::kStopped);
}

TEST_F(BackgroundMusicManagerTest, WithoutAPlayerTheMusicStopsAndNoTimerRuns) {
  music->playTrack("bgm/a", true);
  music->playTrack("bgm/b", false);
  AudioPlayer* fading = keep(music->getFades().front().player);
  engine->unloadPool("music");
  music->playTrack("bgm/a", false);
  EXPECT_TRUE(music->getCurrentTracks().empty());
  EXPECT_TRUE(music->getFades().empty());
  EXPECT_EQ(fading->getState(), AudioPlayer::kStopped);
  EXPECT_TRUE(engine->getPlayingPlayers().empty());
  EXPECT_LE(music->getNextTrackTimer(), 0.0f);
}

TEST_F(BackgroundMusicManagerTest, TheTimerStartsTheProvidersNextTrack) {
  music->setProvider(provider({"bgm/b"}));
  seedNextFloat(5);
  music->playTrack("bgm/a", true);
  AudioPlayer* first = keep(current());
  const float timer = music->getNextTrackTimer();
  // Whole frames of 0.05 bring the clock to less than one frame before the timer's end, so the old
  // track must still be current; two more frames cross it.
  run(timer - 0.05, 0.05);
  EXPECT_EQ(current(), first);
  run(0.1, 0.05);
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(current()->getSoundName(), "bgm/b");
  EXPECT_EQ(music->getFades().size(), 2u);
  EXPECT_GT(music->getNextTrackTimer(), 20.0f);
}

TEST_F(BackgroundMusicManagerTest, ATrackThatEndsByItselfHandsOverToTheProviderAtOnce) {
  music->setProvider(provider({"bgm/a"}));
  music->playTrack("bgm/short", true);
  // The timer cannot be the cause here, as 0.5 - 2.5 - 2.5 * u is negative from the start. The
  // hand-over comes from the track's end, which needs advance() to let the sound run.
  advance(0.7);
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(current()->getSoundName(), "bgm/a");
  EXPECT_EQ(current()->getState(), AudioPlayer::kPlaying);
  // Without a provider the music simply ends.
  music->clearProvider();
  music->playTrack("bgm/short", true);
  advance(0.7);
  EXPECT_EQ(music->getCurrentTracks().size(), 0u);
}

TEST_F(BackgroundMusicManagerTest, SyncingKeepsTracksTheProviderListsAndReplacesOthers) {
  music->playTrack("bgm/a", true);
  AudioPlayer* track = current();
  music->setProvider(provider({"bgm/a", "bgm/b"}));
  // Syncing goes by the current track's name: one on the provider's list keeps its player and
  // volume, another is crossfaded to what getNextTrack() names.
  music->syncWithProvider();
  EXPECT_EQ(current(), track);
  EXPECT_TRUE(music->getFades().empty());
  EXPECT_FLOAT_EQ(track->getVolume(), 1.0f);

  music->setProvider(provider({"bgm/b"}));
  music->syncWithProvider();
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(current()->getSoundName(), "bgm/b");
  EXPECT_EQ(music->getFades().size(), 2u);
  EXPECT_EQ(music->getProvider()->getTrackList().size(), 1u);
}

TEST_F(BackgroundMusicManagerTest, StopAllSilencesCurrentAndFadingTracks) {
  music->playTrack("bgm/a", true);
  music->playTrack("bgm/b", false);
  music->stopAll();
  EXPECT_TRUE(music->getCurrentTracks().empty());
  EXPECT_TRUE(music->getFades().empty());
  EXPECT_TRUE(engine->getPlayingPlayers().empty());
  EXPECT_FALSE(music->isPlaying());
}

// The manager outlives directors (a scene test, the next battle of one process): the frames of
// whichever director runs now drive its fades.
TEST_F(BackgroundMusicManagerTest, TheFramesOfTheDirectorRunningNowDriveTheFades) {
  music->playTrack("bgm/a", false);
  advance(0.5);
  ASSERT_NE(current(), nullptr);
  EXPECT_NEAR(current()->getVolume(), 0.2f, 0.02f);

  director->purgeDirector();
  // Only the base set-up runs again, which gives a new director while the manager keeps its fade
  // in progress. The two half seconds add up to 1.0 / 2.5 = 0.4.
  gxtest::GxEngineTest::SetUp();
  EXPECT_EQ(BackgroundMusicManager::getInstance(), music);
  advance(0.5);
  ASSERT_NE(current(), nullptr);
  EXPECT_NEAR(current()->getVolume(), 0.4f, 0.02f);
}

// The game purges the manager before the sound engine its players belong to.
TEST_F(BackgroundMusicManagerTest, APurgeStopsAndLetsGoOfEveryTrackAndTheNextUseStartsAfresh) {
  music->setProvider(provider({"bgm/b"}));
  music->playTrack("bgm/a", true);
  music->playTrack("bgm/b", false);
  std::vector<AudioPlayer*> players = {current(), music->getFades().front().player};
  for (AudioPlayer* player : players) keep(player);

  BackgroundMusicManager::purgeInstance();
  EXPECT_TRUE(engine->getPlayingPlayers().empty());
  step(0);  // the engine's end notices
  for (AudioPlayer* player : players) {
    // The one reference left is the test's own from keep(); a higher count would mean that
    // something else still holds the player.
    EXPECT_EQ(player->retainCount(), 1u) << player->getSoundName();
    EXPECT_NE(player->getState(), AudioPlayer::kPlaying) << player->getSoundName();
  }
  music = BackgroundMusicManager::getInstance();
  EXPECT_TRUE(music->getCurrentTracks().empty());
  EXPECT_TRUE(music->getFades().empty());
  EXPECT_EQ(music->getProvider(), nullptr);
  EXPECT_LE(music->getNextTrackTimer(), 0);
  BackgroundMusicManager::purgeInstance();
  BackgroundMusicManager::purgeInstance();  // nothing left to purge
  music = BackgroundMusicManager::getInstance();
}

}  // namespace
}  // namespace vorrak::test
