/*
 * Sends turn, replay and level-end messages to a battle map's music component and checks which
 * track it picks and when the sound stops. The fixture builds a 4 x 4 map with a human and a
 * computer side, two calm tracks and two combat tracks. Tests act through the message bus or by
 * calling nextTrack and selectMusic, then read the component's getters or the audio players behind
 * a track. The map works on the fixture's own level and theme, so a test can change the theme's
 * track lists in mid-run and the next choice follows them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "../sound/SoundTestSupport.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/MessageTypes.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"
#include "map/HexMapMusicComponent.h"
#include "map/MapServices.h"
#include "units/Unit.h"

namespace vorrak::test {
namespace {

using zqutil::AudioPlayer;

// Answers no at first; a test sets the field while the map runs, and the next choice of track asks
// again.
class ReplayAnswers : public MapServices {
 public:
  bool replayConcernsWatcher() override { return concerns; }
  bool concerns = false;
};

/// The battle map's music on real sound: a human side ("blue") against a computer ("red").
class HexMapMusicTest : public GameSoundTest {
 protected:
  // The level, theme, players and service scope are ready before the map is created, because
  // create receives pointers to them and onEnter already runs against them.
  void SetUp() override {
    GameSoundTest::SetUp();
    for (const char* track : {"bgm/calm_1", "bgm/calm_2", "bgm/combat_1", "bgm/combat_2"}) writeTrack(track, 30);
    theme.music = {"bgm/calm_1", "bgm/calm_2"};
    theme.music2 = {"bgm/combat_1", "bgm/combat_2"};
    level.width = 4;
    level.height = 4;
    // One entry for each of the 4 x 4 cells, all of type 0, which the single tile type added below
    // serves.
    level.tileGrid.assign(16, 0);
    levelStores().tileTypes.resize(1);
    // Entry 0 is the one that enemyInSight selects with setDataIndex(0).
    levelStores().units = std::vector<UnitData>(1);
    human = side(false, "blue");
    computer = side(true, "red");
    answersScope.emplace(&answers);
    map = HexMap::create(nullptr, &level, &theme, {}, Utility::getBlackboard(), true, nullptr);
    // This reference is given back by GX_SAFE_RELEASE_NULL in TearDown.
    map->retain();
    map->onEnter();
    music = map->getMusicComponent();
  }
  // Takes things down in reverse dependency order: the map first, while its players, services and
  // blackboard still exist, then the units, then the players that own them.
  void TearDown() override {
    map->onExit();
    map->cleanup();
    GX_SAFE_RELEASE_NULL(map);
    for (Unit* unit : units) {
      unit->teardown();
      unit->release();
    }
    human->release();
    computer->release();
    answersScope.reset();
    Utility::resetBlackboard();
    levelStores().tileTypes.clear();
    levelStores().units.clear();
    // Drops what still waits in the autorelease pool before the sound fixture itself goes away.
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    GameSoundTest::TearDown();
  }
  // The first call creates the player list on the blackboard and the second appends to it, so blue
  // comes before red. The reference from new stays with the fixture, which releases it in
  // TearDown.
  Player* side(bool isComputer, const std::string& faction) {
    auto* player = new SidePlayer(isComputer);
    player->initWithNames(faction, faction, "", "", 0, 0);
    gx::GxArray* seats = Player::getPlayerList(Utility::getBlackboard());
    if (!seats) {
      seats = gx::GxArray::create();
      Utility::getBlackboard()->setObject(kKeyPlayerList, seats);
    }
    seats->addObject(player);
    return player;
  }
  /// A unit of the computer's in sight of everyone.
  void enemyInSight() {
    // Adding the unit does not by itself update the music's count, so a test that wants it counted
    // adds it before turnOf(human).
    Unit* unit = Unit::create(false);
    unit->retain();
    unit->setDataIndex(0);
    computer->addUnit(unit);
    units.push_back(unit);
  }
  void send(const Message& message) { bus->dispatch(&message); }
  void turnOf(Player* player) { send(PlayerMessage(kMsgTurnStarted, 0, 0, player)); }
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  static bool isCalm(const std::string& track) { return track.rfind("bgm/calm_", 0) == 0; }
  static bool isCombat(const std::string& track) { return track.rfind("bgm/combat_", 0) == 0; }

  LevelData level;
  ThemeData theme;
  ReplayAnswers answers;
  std::optional<ServiceScope<MapServices>> answersScope;
  Player* human = nullptr;
  Player* computer = nullptr;
  std::vector<Unit*> units;
  HexMap* map = nullptr;
  HexMapMusicComponent* music = nullptr;
};

// One enemy is already counted at the start of the turn, yet the level is still 0 and the track
// calm. The level rises to 1, and the choice moves to the combat list, only with the following
// track.
TEST_F(HexMapMusicTest, WithEnemiesInSightTheFirstTrackIsCalmAndTheNextCombat) {
  enemyInSight();
  turnOf(human);
  EXPECT_EQ(music->getSituation(), HexMapMusicComponent::kHumanTurn);
  EXPECT_EQ(music->getEnemiesInSight(), 1);
  EXPECT_EQ(music->getLevel(), 0);
  EXPECT_TRUE(isCalm(music->getCurrentTrackName())) << music->getCurrentTrackName();
  EXPECT_TRUE(music->isPlaying());
  music->nextTrack();  // as the running track nears its end
  EXPECT_EQ(music->getLevel(), 1);
  EXPECT_TRUE(isCombat(music->getCurrentTrackName())) << music->getCurrentTrackName();
}

// The enemy is added after the human's turn began, so a count of 1 here would show that the
// computer's turn had been evaluated too.
TEST_F(HexMapMusicTest, AComputersTurnOnlyRecordsItsPlayer) {
  turnOf(human);
  const std::string track = music->getCurrentTrackName();
  enemyInSight();
  turnOf(computer);
  EXPECT_EQ(music->getCurrentPlayer(), computer);
  EXPECT_EQ(music->getSituation(), HexMapMusicComponent::kHumanTurn);
  EXPECT_EQ(music->getEnemiesInSight(), 0) << "not counted";
  EXPECT_EQ(music->getCurrentTrackName(), track);
  send(PlayerMessage(kMsgTurnEnded, 0, 0, computer));
  EXPECT_EQ(music->getSituation(), HexMapMusicComponent::kComputerTurnEnded);
  EXPECT_EQ(music->selectMusic(), "") << "no candidates: silence";
}

// With two calm tracks and one left out, a single calm candidate remains. The six calls in a row
// hold because selectMusic does not count as starting a track, so the excluded one stays the same.
TEST_F(HexMapMusicTest, TheTrackLastStartedIsLeftOutUnlessItIsTheOnlyOne) {
  turnOf(human);
  const std::string first = music->getCurrentTrackName();
  for (int i = 0; i < 6; ++i) EXPECT_NE(music->selectMusic(), first);
  // With a single candidate the exclusion gives way, since it would otherwise leave nothing to
  // play.
  theme.music = {first};
  EXPECT_EQ(music->selectMusic(), first);
  theme.music.clear();
  theme.music2.clear();
  music->nextTrack();
  EXPECT_FALSE(music->isPlaying()) << "both lists empty: the music fades out";
}

// The replay message carries two players, and the second becomes the current one. While the answer
// is no, nothing plays; after it turns to yes, nextTrack picks from the combat list.
TEST_F(HexMapMusicTest, AReplayPlaysCombatOnlyWhenItConcernsItsWatcher) {
  send(TwoPlayerMessage(kMsgReplayTurn, 0, 0, human, computer));
  EXPECT_EQ(music->getSituation(), HexMapMusicComponent::kReplay);
  EXPECT_EQ(music->getCurrentPlayer(), computer);
  EXPECT_FALSE(music->isPlaying());
  answers.concerns = true;
  music->nextTrack();
  EXPECT_TRUE(isCombat(music->getCurrentTrackName()));
}

TEST_F(HexMapMusicTest, TheLevelEndAndInterstitialsFadeOrStopTheMusic) {
  // Each row brackets the moment of stopping: for 2.4 and 2.6 the player must still run after 2.4
  // s and be stopped 0.2 s later.
  struct Row {
    int type;
    double stillPlayingAt;  // seconds after the message; < 0: stopped at once
    double stoppedBy;
  };
  const Row rows[] = {
      {kMsgLevelEnds, 2.4, 2.6}, {kMsgInterstitialBeforeTurnSwitch, 0.4, 0.6}, {kMsgInterstitialShowing, -1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    // Every pass starts the human's turn anew, so that a track is running again after the previous
    // row stopped it.
    turnOf(human);
    const std::string track = music->getCurrentTrackName();
    ASSERT_EQ(playersOf(track).size(), 1u);
    AudioPlayer* player = playersOf(track).front();
    // Keeps the player readable after the music lets go of it on stopping.
    player->retain();
    send(Message(row.type));
    if (row.stillPlayingAt >= 0) {
      advance(row.stillPlayingAt);
      EXPECT_EQ(player->getState(), AudioPlayer::kPlaying);
      advance(row.stoppedBy - row.stillPlayingAt);
    }
    EXPECT_EQ(player->getState(), AudioPlayer::kStopped);
    player->release();
  }
  // The last row was an interstitial, which stops the sound but leaves the situation as it was.
  // The level end is sent once more because the later passes overwrote its kOver with a new turn.
  EXPECT_EQ(music->getSituation(), HexMapMusicComponent::kHumanTurn);
  send(Message(kMsgLevelEnds));
  EXPECT_EQ(music->getSituation(), HexMapMusicComponent::kOver);
}

}  // namespace
}  // namespace vorrak::test
