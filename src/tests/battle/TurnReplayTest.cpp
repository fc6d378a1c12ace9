#include <gtest/gtest.h>

#include "RecorderTestSupport.h"
#include "battle/GameSceneServices.h"
#include "core/DataChunk.h"

namespace vorrak::test {
namespace {

/// A recorded computer turn shown to the human side afterwards.
class TurnReplayTest : public RecorderTest {
 protected:
  /// Red: a knight with thorns at (1, 2) and a scout at (1, 4). Blue: a knight at (6, 2) and a
  /// caller at (6, 4).
  void SetUp() override {
    RecorderTest::SetUp();
    buildBattle();
    redKnight = spawn(kKnight, "red", 1, 2)->getActorId();
    giveThorns(Unit::findById(redKnight));
    scout = spawn(kScout, "red", 1, 4)->getActorId();
    blueKnight = spawn(kKnight, "blue", 6, 2)->getActorId();
    caller = spawn(kKnight, "blue", 6, 4)->getActorId();
    watchReplay();
    startBattle();
  }

  /// A walk of three tiles, a strike that the thorns answer, a strike that kills the scout and
  /// a summon.
  std::vector<ScriptedComputer::Step> fullTurn() const {
    return {walk(blueKnight, {{5, 2}, {4, 2}, {3, 2}}), cast(blueKnight, kStrike, {1, 2}),
            cast(caller, kStrike, {1, 4}), cast(caller, kCall, {5, 5})};
  }

  int redKnight = -1;
  int scout = -1;
  int blueKnight = -1;
  int caller = -1;
};

TEST_F(TurnReplayTest, AHiddenTurnIsRecordedAndItsReplayEndsInTheSameBattleAndRandomState) {
  playComputerTurn(fullTurn());
  ASSERT_TRUE(replayAnnounced) << "the turn was not handed to a replay";
  // What the hidden turn did, so that the replay has something to reproduce: the walk, the
  // thorns' answer, the scout's death and the wolf.
  const std::string knightLine = std::to_string(blueKnight) + ":0@3,2 life 1 hp ";
  const size_t knight = beforeReplay.find(knightLine);
  ASSERT_NE(knight, std::string::npos) << beforeReplay;
  EXPECT_LT(std::stoi(beforeReplay.substr(knight + knightLine.size())), 60) << beforeReplay;
  EXPECT_NE(beforeReplay.find(std::to_string(scout) + ":2@1,4 life 0"), std::string::npos) << beforeReplay;
  EXPECT_NE(beforeReplay.find(":1@5,5 life 1 hp 12 ap 3 summoner " + std::to_string(caller)), std::string::npos)
      << beforeReplay;

  std::vector<int> kinds = recordedKinds();
  ASSERT_GE(kinds.size(), 6u);
  const std::vector<int> actions(kinds.end() - 6, kinds.end());
  EXPECT_EQ(actions, (std::vector<int>{0, 0, 0, 16, 16, 16}));
  for (int kind : std::vector<int>(kinds.begin(), kinds.end() - 6)) EXPECT_TRUE(kind == 18 || kind == 19 || kind == 20);
  const RecordedAction& strike = recorder()->getRecords()[kinds.size() - 3];
  EXPECT_EQ(strike.actorId, blueKnight);
  EXPECT_EQ(strike.targetId, redKnight);
  EXPECT_EQ(strike.name, "red");
  ASSERT_NE(strike.castInfo, nullptr);
  EXPECT_EQ(strike.castInfo->ability, ability(kStrike));
  EXPECT_EQ(recorder()->getExpectedMessage(), -1);

  testing::internal::CaptureStdout();
  runReplayToEnd();
  const std::string output = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(replayFinished);
  EXPECT_EQ(output.find("Random Error"), std::string::npos) << output;
  EXPECT_EQ(output.find("Invalid Path"), std::string::npos) << output;
  EXPECT_EQ(afterReplay, beforeReplay);
  EXPECT_EQ(replaySkippedFlag, 0);
  // Three visible casts, each announced before it runs.
  EXPECT_EQ(previews, 3);
  EXPECT_EQ(recorder()->getRecords().size(), kinds.size()) << "the records stay for a save";
  EXPECT_FALSE(recorder()->hasReplay());
  EXPECT_FLOAT_EQ(Utility::getBlackboard()->getFloat(kKeyAnimationSpeed),
                  1.0f - PlayerProfile::getInstance()->getAnimationSpeedOption());
}

TEST_F(TurnReplayTest, ASkippedReplayEndsInTheSameStateAndAskingAgainChangesNothing) {
  playComputerTurn(fullTurn());
  ASSERT_TRUE(replayAnnounced);
  turnsOfRedBefore = turnsOfRed;
  // Into the replay: the first records are under way.
  runSeconds(2.0);
  ASSERT_TRUE(recorder()->hasReplay());
  recorder()->startReplay();
  EXPECT_TRUE(recorder()->isSkipping());
  EXPECT_TRUE(recorder()->isActionHidden());
  EXPECT_EQ(Utility::getBlackboard()->getFloat(kKeyAnimationSpeed), 0.0f);
  recorder()->startReplay();
  EXPECT_TRUE(recorder()->isSkipping());

  testing::internal::CaptureStdout();
  for (int i = 0; i < 600 && !(replayFinished && redTurnStarted()); ++i) frame();
  const std::string output = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(replayFinished);
  EXPECT_EQ(output.find("Random Error"), std::string::npos) << output;
  EXPECT_EQ(afterReplay, beforeReplay);
  EXPECT_EQ(replaySkippedFlag, 1);
  EXPECT_FALSE(recorder()->isSkipping());
  // Once over, the skip control has nothing to skip.
  recorder()->startReplay();
  EXPECT_FALSE(recorder()->isSkipping());
}

TEST_F(TurnReplayTest, ADrawThatTheHiddenTurnDidNotMakeIsReportedAtTheEnd) {
  playComputerTurn({cast(blueKnight, kStrike, {1, 2})});
  ASSERT_TRUE(replayAnnounced);
  RecordingReceiver* meddler = listen("meddler", {kMsgCastReplayed});
  meddler->onEvent = [](const Message&) { Utility::getRandomGenerator().nextFloat(); };
  testing::internal::CaptureStdout();
  runReplayToEnd();
  const std::string output = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(replayFinished);
  EXPECT_NE(output.find("Random Error - what happened"), std::string::npos) << output;
}

TEST_F(TurnReplayTest, AMoveThatCannotBeRebuiltIsLoggedAndTheReplayGoesOn) {
  // A step recorded off the map: the unit stood there for the moment of the message.
  const int knight = blueKnight;
  ScriptedComputer::Step offMap = [knight] {
    Unit* unit = Unit::findById(knight);
    unit->setTilePosition(20, 20);
    const UnitBoolMessage step(kMsgMovedOneTile, 6, 2, unit, true);
    GameEventDispatcher::getInstance()->dispatch(&step);
    unit->setTilePosition(6, 2);
    return 0;
  };
  playComputerTurn({offMap, cast(blueKnight, kStrike, {1, 2})});
  ASSERT_TRUE(replayAnnounced);
  testing::internal::CaptureStdout();
  runReplayToEnd();
  const std::string output = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(replayFinished);
  EXPECT_NE(output.find("##### ERROR ##### Invalid Path: 0 Size: 0"), std::string::npos) << output;
  EXPECT_EQ(afterReplay, beforeReplay);
}

TEST_F(TurnReplayTest, TheRecordsOfARestoredBattleAreNotReplayed) {
  playComputerTurn(fullTurn());
  ASSERT_TRUE(replayAnnounced);
  // The battle as a save made right after the hidden turn holds it.
  const gx::gx_shared_ptr<DataChunk> saved = gx::gxShared(recorder()->toDataChunk());
  runReplayToEnd();
  ASSERT_TRUE(replayFinished);

  UnitFactory::getInstance()->releaseBattleUnits();
  dropScene();
  Unit::clearRegistry();
  ActorObject::resetRegistry();
  replayAnnounced = replayFinished = false;
  buildBattle();
  for (int definition : {kKnight, kScout, kKnight, kKnight})
    spawn(definition, definition == kScout ? "red" : "blue", 0, 0);
  ASSERT_TRUE(recorder()->fromDataChunk(saved.get()));
  ASSERT_TRUE(recorder()->hasRecords());
  EXPECT_FALSE(recorder()->hasReplayFor(player(0)));
  EXPECT_FALSE(GameSceneServices::get().hasRecordsFor(player(0)));
  startBattle(1);
  const std::string before = describeBattle();

  // Even when asked, the restored records are not played: the turn just goes on.
  bus->post(new TwoPlayerMessage(kMsgReplayTurn, 0, 0, player(0), player(1)));
  for (int i = 0; i < 30 && !replayFinished; ++i) frame();
  EXPECT_TRUE(replayFinished);
  EXPECT_FALSE(recorder()->hasReplay());
  EXPECT_EQ(afterReplay, before);
}

}  // namespace
}  // namespace vorrak::test
