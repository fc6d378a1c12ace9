/*
 * Plays short battles in a test scene and checks who gets the turn, how rounds are counted, and
 * when the battle is saved, the overlay shown and an interstitial waited for. Receivers, task
 * handlers and the scene's services write into one shared log, from which logged() picks the
 * entries of one kind. Receivers meant to hear the first turn have to be registered between
 * building the battle and startBattle; tests that care only about a later switch register
 * afterwards or clear the log first.
 */
#include <gtest/gtest.h>

#include "GameSceneTestSupport.h"
#include "actions/GxActionManager.h"
#include "battle/GameMessages.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/GameObject.h"
#include "data/PlayerProfile.h"

namespace vorrak::test {
namespace {

// The number tells who plays the side: 0 is a person, 2 the computer and 1 the neutral side, which
// gets no turn.
const std::vector<GameSceneTest::Slot> kVersusComputer = {{"red", 0}, {"blue", 2}, {"grey", 1}};
const std::vector<GameSceneTest::Slot> kTwoPlayers = {{"red", 0}, {"blue", 0}};

class TurnHandlerTest : public GameSceneTest {
 protected:
  /// A battle with one living unit per player.
  void buildWithUnits(const std::vector<Slot>& slots, bool versusAi, int startIndex = 0) {
    build(makeLevel(slots), versusAi, startIndex);
    // Player i gets its unit at (i, 0), and the tests take units[i] as that player's unit. The fog
    // test depends on this placement.
    for (size_t i = 0; i < slots.size(); ++i) addUnit(player(static_cast<int>(i)), static_cast<int>(i), 0);
  }
  /// Logs the turn starts as "turn <faction> <round>".
  void listenToTurns() {
    RecordingReceiver* turnsHeard = listen("turn", {kMsgTurnStarted});
    // The receiver has already logged the message when onEvent runs, so that entry is taken off
    // and replaced by the readable one.
    turnsHeard->onEvent = [this](const Message& message) {
      log.pop_back();
      auto* turn = dynamic_cast<const PlayerMessage*>(&message);
      log.push_back("turn " + (turn && turn->getPlayer() ? turn->getPlayer()->getFactionId() : std::string("none")) +
                    " " + std::to_string(message.getFirstValue()) + " " + std::to_string(message.getSecondValue()));
    };
  }
};

TEST_F(TurnHandlerTest, TheComputerPlaysAfterTheHumanAndTheNeutralSideIsSkipped) {
  buildWithUnits(kVersusComputer, true);
  listenToTurns();
  startBattle();
  EXPECT_EQ(active(), player(0));
  EXPECT_EQ(logged("turn"), Log({"turn red 0 0"}));

  // One press covers two switches, because the computer ends its own turn. Three turns have then
  // started, so the counter is 3, while the round is 1 as rounds count from 0.
  pressEndTurn(120);
  EXPECT_EQ(logged("turn"), Log({"turn red 0 0", "turn blue 0 0", "turn red 0 1"}));
  EXPECT_EQ(active(), player(0));
  EXPECT_EQ(turns()->getTurnIndex(), 0);
  EXPECT_EQ(turns()->getRoundNumber(), 1);
  EXPECT_EQ(turns()->getTurnCounter(), 3);
}

// Only a person's turn end clears the interstitial step; a battle the computer opens used to wait
// for an interstitial at its first switch.
TEST_F(TurnHandlerTest, ABattleTheComputerOpensHandsTheTurnOnAtItsFirstSwitch) {
  buildWithUnits({{"blue", 2}, {"red", 0}}, true);
  listenToTurns();
  startBattle();
  run(120);
  EXPECT_EQ(logged("turn"), Log({"turn blue 0 0", "turn red 0 0"}));
  EXPECT_EQ(active(), player(1));
}

TEST_F(TurnHandlerTest, ARoundIsCountedEachTimeTheTurnComesBackToTheOpeningPlayer) {
  // Blue, at index 1, opens, so the round rises when blue is reached again and not when the index
  // returns to 0. Three presses give blue and red in round 0, then blue and red in round 1, which
  // leaves index 0 active.
  buildWithUnits(kTwoPlayers, false, 1);
  listenToTurns();
  startBattle();
  for (int i = 0; i < 3; ++i) pressEndTurn(90);
  EXPECT_EQ(logged("turn"), Log({"turn blue 0 0", "turn red 0 0", "turn blue 0 1", "turn red 0 1"}));
  EXPECT_EQ(turns()->getCurrentIndex(), 0);
}

TEST_F(TurnHandlerTest, ATurnStartSendsNextPlayerUnitTasksTurnBeginsAndTurnStartInOrder) {
  buildWithUnits(kTwoPlayers, false);
  RecordingTaskHandler tasks(&log, "unit");
  units[0]->registerTaskHandler(OBJECT_TASK_TURN_CHANGED, &tasks);
  listen("message",
         {kMsgEndTurnPressed, kMsgNextPlayerActive, kMsgTurnBegins, kMsgTurnStarted, kMsgEndTurnRequested,
          kMsgTurnEnded},
         -1);
  startBattle();
  // Drops what the battle's start logged, so that the first entry compared below belongs to the
  // switch.
  log.clear();
  pressEndTurn(60);
  // The handler lives on this function's stack, so the unit must let go of it before the test
  // returns.
  units[0]->unregisterTaskHandler(&tasks);
  // The switch saves before the next player's turn starts.
  EXPECT_EQ(Log(log.begin(), log.begin() + 8), Log({"message:198", "message:10", "message:11", "save", "message:30",
                                                    "unit task 3 0 0", "message:142", "message:7"}));
}

// The turn start's receivers read the units' fog flags (the empathy's re-seed, the influence
// maps); a unit's own handling of it may come after them.
TEST_F(TurnHandlerTest, TheTurnStartsReceiversSeeTheFogFlagsOfTheSightThatStartsIt) {
  buildWithUnits(kTwoPlayers, false);
  HexTile* seen = scene->getMap()->getTile(0, 0);
  ASSERT_NE(seen, nullptr);
  // Puts (0, 0) in sight, so the unit there has to be shown, while the one at (1, 0) stays in the
  // fog.
  seen->changeVisibility(false, false);
  // Flags left over from another side's sight: the seen unit hidden, the one in the fog shown.
  units[0]->setHiddenByFog(true, 0.0f);
  units[1]->setHiddenByFog(false, 0.0f);
  RecordingReceiver* probe = listen("probe", {kMsgTurnStarted});
  // The flags are read while the message is being delivered. If they were put right only after the
  // turn start, the wrong values would be logged here.
  probe->onEvent = [this](const Message&) {
    log.push_back(std::string("fog ") + (units[0]->isHiddenByFog() ? "hidden" : "shown") + " " +
                  (units[1]->isHiddenByFog() ? "hidden" : "shown"));
  };
  startBattle();
  EXPECT_EQ(logged("fog"), Log({"fog shown hidden"}));

  // Both flags are set wrong again; otherwise the second reading could pass on what the first turn
  // start left behind.
  units[0]->setHiddenByFog(true, 0.0f);
  units[1]->setHiddenByFog(false, 0.0f);
  pressEndTurn(90);
  EXPECT_EQ(logged("fog"), Log({"fog shown hidden", "fog shown hidden"}));
}

// The parameter goes to startBattle: 0 starts a new battle, 1 resumes one.
class FirstTurnTest : public TurnHandlerTest, public testing::WithParamInterface<int> {};

TEST_P(FirstTurnTest, TheFirstTurnStartsOnce) {
  const int resumed = GetParam();
  buildWithUnits(kVersusComputer, true);
  RecordingTaskHandler tasks(&log, "unit");
  units[0]->registerTaskHandler(OBJECT_TASK_TURN_CHANGED, &tasks);
  listen("message", {kMsgNextPlayerActive, kMsgTurnBegins, kMsgTurnStarted, kMsgBuffCountdown});
  startBattle(resumed);
  units[0]->unregisterTaskHandler(&tasks);
  // Exactly one of each is expected, so a turn start that is left out fails as well as one that is
  // sent twice.
  EXPECT_EQ(logged("message:30").size(), 1u);
  EXPECT_EQ(logged("unit task 3").size(), 1u);
  EXPECT_EQ(logged("message:142").size(), 1u);
  EXPECT_EQ(logged("message:7").size(), 1u);
  // A resumed turn goes without the turn-start pass and its countdown.
  EXPECT_EQ(logged("message:139").size(), resumed == 1 ? 0u : 1u);
  EXPECT_EQ(turns()->getTurnCounter(), 1);
}

INSTANTIATE_TEST_SUITE_P(NewAndResumed, FirstTurnTest, testing::Values(0, 1));

TEST_F(TurnHandlerTest, AgainstTheComputerTheBattleIsSavedWhenTheHumanEndsItsTurn) {
  buildWithUnits(kVersusComputer, true);
  startBattle();
  ASSERT_EQ(services.saves.size(), 1u);  // the human's turn start
  pressEndTurn(120);
  // The human's switch (written before the order moved on), then the human's next turn start.
  ASSERT_EQ(services.saves.size(), 3u);
  // The save at the switch still holds the human's turn, with counter 1. The next one has counter
  // 3: the computer's turn took 2 and added no save of its own, neither at its start nor at its
  // end.
  EXPECT_EQ(services.saves[1].turnIndex, 0);
  EXPECT_EQ(services.saves[1].round, 0);
  EXPECT_EQ(services.saves[1].turnCounter, 1);
  EXPECT_EQ(services.saves[2].round, 1);
  EXPECT_EQ(services.saves[2].turnCounter, 3);
}

TEST_F(TurnHandlerTest, BetweenTwoPlayersTheBattleIsSavedAtEverySwitch) {
  buildWithUnits(kTwoPlayers, false);
  startBattle();
  // The start gives one save and each press two, one for the switch and one for the next turn
  // start: 1 + 2 * 2 = 5.
  pressEndTurn(60);
  pressEndTurn(60);
  // Each player's turn start and each switch.
  EXPECT_EQ(services.saves.size(), 5u);
}

TEST_F(TurnHandlerTest, TheOverlayStaysUpThroughAHiddenComputerTurnWithAProgressBarThatOnlyRises) {
  buildWithUnits(kVersusComputer, true);
  startBattle();
  NotificationManager* layer = NotificationManager::getInstance();
  // Keep the computer from ending its turn, as a planning computer would.
  player(1)->setAutoBeginTurn(false);
  send(Message(kMsgEndTurnPressed));
  run(60);
  ASSERT_EQ(active(), player(1));
  EXPECT_EQ(layer->getOverlay(), services.overlay);
  EXPECT_EQ(services.overlay->getOpacity(), 255);
  EXPECT_EQ(services.overlay->headline, "T_GAME_ENEMY_TURN");
  EXPECT_EQ(services.overlay->subline, "T_AI_WAIT");
  // The steps are 0.25, 0.75 and 0.5. The last is below what the bar already shows and is dropped,
  // so only 0.25 and 0.75 follow the initial 0.
  for (auto progress : {std::pair<int, int>{1, 4}, {3, 4}, {2, 4}}) {
    send(Message(kMsgAiPlanningProgress, progress.first, progress.second));
  }
  EXPECT_EQ(services.overlay->progress, std::vector<float>({0.0f, 0.25f, 0.75f}));

  // With the automatic turn switched off, the computer's end of turn has to be requested by hand.
  send(PlayerMessage(kMsgEndTurnRequested, 0, 0, player(1)));
  run(2);
  EXPECT_EQ(services.overlay->headline, "T_SUBTITLE_NEXTROUND");
  // The round that begins has number 1 counted from 0, and the overlay's text counts from 1.
  EXPECT_EQ(services.overlay->subline, "T_ROUND2");
  // The two checks enclose the moment the overlay goes: it is still up after 0.7 seconds and gone
  // 0.1 seconds later.
  runSeconds(0.7);
  EXPECT_EQ(layer->getOverlay(), services.overlay);
  runSeconds(0.1);
  EXPECT_EQ(layer->getOverlay(), nullptr);
  EXPECT_EQ(services.overlay->getOpacity(), 0);
}

TEST_F(TurnHandlerTest, BetweenTwoPlayersTheOverlayFadesInAndOutTogether) {
  buildWithUnits(kTwoPlayers, false);
  startBattle();
  send(Message(kMsgEndTurnPressed));
  run(2);
  ASSERT_EQ(active(), player(1));
  gx::GxActionManager* actions = director->getActionManager();
  // Both fades are already running on the overlay two frames after the press, and the layer still
  // holds it until they are over.
  EXPECT_EQ(actions->numberOfRunningActionsInTarget(services.overlay), 2u);
  EXPECT_EQ(NotificationManager::getInstance()->getOverlay(), services.overlay);
  runSeconds(0.8);
  EXPECT_EQ(NotificationManager::getInstance()->getOverlay(), nullptr);
}

// Without ads in the build (no ad network on the desktop) or with ads removed by the player,
// the turn switches at once, whatever the interstitial says.
TEST_F(TurnHandlerTest, WithoutAdsTheSwitchGoesOnWithoutInterstitialMessages) {
  // Each row lacks one of the two conditions, and either is enough to make hasAds false. The
  // interstitial is ready in both, so readiness alone must not hold up the switch.
  const struct {
    bool buildHasAds, playerKeptAds;
  } rows[] = {{false, true}, {true, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("build ") + (row.buildHasAds ? "with" : "without") + " ads, player " +
                 (row.playerKeptAds ? "kept" : "removed") + " them");
    PlayerProfile::getInstance()->setAdsEnabled(row.playerKeptAds);
    services.adsShown = row.buildHasAds;
    services.interstitialReady = true;
    buildWithUnits(kTwoPlayers, false);
    startBattle();
    listen("ads", {kMsgInterstitialBeforeTurnSwitch, kMsgContinueWithoutAdsShown, kMsgContinueWithoutAds});
    testing::internal::CaptureStdout();
    pressEndTurn(10);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Gx: End turn: hasAds: false | isDefaultInterstitialReady: true\n"), std::string::npos);
    EXPECT_TRUE(logged("ads").empty());
    EXPECT_TRUE(logged("interstitial").empty());
    EXPECT_EQ(active(), player(1));
    // The next row builds a battle of its own, and its checks for empty logs must not see entries
    // from this one.
    dropScene();
    log.clear();
  }
}

// The switch waits only because ads are kept, the build shows them, and an interstitial is both
// ready and really comes up. The tests before and after this one take away one of these
// conditions.
TEST_F(TurnHandlerTest, AnInterstitialHoldsTheSwitchUntilThePlayerContinues) {
  PlayerProfile::getInstance()->setAdsEnabled(true);
  services.adsShown = true;
  services.interstitialReady = true;
  services.interstitialShown = true;
  buildWithUnits(kTwoPlayers, false);
  startBattle();
  listen("ads", {kMsgInterstitialBeforeTurnSwitch, kMsgContinueWithoutAdsShown, kMsgContinueWithoutAds});
  pressEndTurn(60);
  EXPECT_EQ(logged("ads"), Log({"ads:102"}));
  EXPECT_EQ(logged("interstitial").size(), 1u);
  // Red stays active although the overlay already announces the enemy's turn.
  EXPECT_EQ(active(), player(0));
  EXPECT_EQ(services.overlay->headline, "T_GAME_ENEMY_TURN");
  EXPECT_EQ(services.overlay->subline, "");

  // The first finished interstitial offers to continue without ads.
  send(CustomValueMessage<std::string>(kMsgInterstitialsFinished, "OtherInterstitials"));
  EXPECT_TRUE(logged("continue popup").empty());
  // Only this name counts; the other one above brought up no popup. The offer also sets one-time
  // flag 1 and hides the overlay's banner until it is confirmed.
  send(CustomValueMessage<std::string>(kMsgInterstitialsFinished, "DefaultInterstitials"));
  EXPECT_EQ(logged("continue popup").size(), 1u);
  EXPECT_TRUE(PlayerProfile::getInstance()->isOneTimeFlagSet(1));
  EXPECT_EQ(services.overlay->bannerOpacity, 0);
  EXPECT_TRUE(turns()->confirmContinueWithoutAds());
  // A second confirmation is refused and sends nothing more, so each message appears once in the
  // log.
  EXPECT_FALSE(turns()->confirmContinueWithoutAds());
  EXPECT_EQ(logged("ads"), Log({"ads:102", "ads:273", "ads:274"}));
  EXPECT_EQ(services.overlay->bannerOpacity, 255);
  EXPECT_EQ(logged("play button shown").size(), 1u);
  EXPECT_EQ(active(), player(0));

  // Confirming the offer did not move the turn on; this call does.
  services.continueTurn();
  EXPECT_EQ(active(), player(1));
}

// Differs from the test above in that the interstitial is asked for but not shown. The one attempt
// is logged, and the turn must not wait for an end that will never be reported.
TEST_F(TurnHandlerTest, AnInterstitialThatDoesNotComeUpLetsTheSwitchGoOn) {
  PlayerProfile::getInstance()->setAdsEnabled(true);
  services.adsShown = true;
  services.interstitialReady = true;
  services.interstitialShown = false;
  buildWithUnits(kTwoPlayers, false);
  startBattle();
  pressEndTurn(60);
  EXPECT_EQ(logged("interstitial").size(), 1u);
  EXPECT_EQ(active(), player(1));
}

TEST_F(TurnHandlerTest, TheChunkHoldsStartIndexTurnIndexRoundAndTurnCounter) {
  buildWithUnits(kTwoPlayers, false, 1);
  startBattle();
  pressEndTurn(60);
  pressEndTurn(60);
  DataChunk* chunk = turns()->toDataChunk();
  EXPECT_EQ(chunk->getType(), kTurnHandlerChunk);
  EXPECT_EQ(chunk->getVersion(), 1);
  // Four big-endian integers: start index 1, turn index 0, round 1, counter 3. The turn index
  // counts from the opening player, so it is 0 again when blue, at index 1, is back on turn. The
  // length is given because the text contains zero bytes.
  EXPECT_EQ(chunk->getPayload(), std::string("\0\0\0\1\0\0\0\0\0\0\0\1\0\0\0\3", 16));

  struct Case {
    const char* name;
    uint16_t version;
    std::string payload;
    int startIndex, turnIndex, round, turnCounter;
  };
  // The escapes are octal, so \11 is 9. The version 0 payload begins with the turn index, and its
  // start index becomes 0. The payload that is too short expects 1, 0, 1, 3, the values held
  // before, so a refused chunk changes nothing.
  const Case cases[] = {
      {"version 1", 1, std::string("\0\0\0\2\0\0\0\1\0\0\0\4\0\0\0\11", 16), 2, 1, 4, 9},
      {"version 0 has no start index", 0, std::string("\0\0\0\1\0\0\0\4\0\0\0\11", 12), 0, 1, 4, 9},
      {"too short for its version", 1, std::string("\0\0\0\1\0\0\0\4\0\0\0\11", 12), 1, 0, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Returns to the known state 1, 0, 1, 3 before each case, so that no values are left over from
    // the previous one.
    turns()->fromDataChunk(chunk);
    DataChunk* saved = DataChunk::create(kTurnHandlerChunk, c.version);
    saved->setPayload(c.payload);
    turns()->fromDataChunk(saved);
    // A null chunk must leave the values just loaded as they are.
    turns()->fromDataChunk(nullptr);
    EXPECT_EQ(turns()->getStartIndex(), c.startIndex);
    EXPECT_EQ(turns()->getTurnIndex(), c.turnIndex);
    EXPECT_EQ(turns()->getRoundNumber(), c.round);
    EXPECT_EQ(turns()->getTurnCounter(), c.turnCounter);
  }
}

}  // namespace
}  // namespace vorrak::test
