/*
 * Checks two rule handlers by sending battle messages and watching the outcome: one ends a game
 * when a side has no units left, the other looks after units without a player. The first acts with
 * a delay, so its tests send a message, run the scene for some seconds and then look at the
 * winners collected from the game-over message. Its tests also depend on the round, which starts
 * in the first one unless setRound moves it on.
 */
#include <gtest/gtest.h>

#include "../battle/GameSceneTestSupport.h"
#include "battle/GameMessages.h"
#include "battle/PlayerServices.h"
#include "core/ChunkTypes.h"
#include "core/Context.h"
#include "core/DataChunk.h"

namespace vorrak::test {
namespace {

class ReplayWaiting : public PlayerServices {
 public:
  bool hasReplay() override { return true; }
};

/// A battle with one unit on each side, two players on one device unless asked otherwise.
class MPDestroyAllHandlerTest : public GameSceneTest {
 protected:
  void buildBattle(bool versusAi = false) {
    build(makeLevel({{"red", 0}, {"blue", versusAi ? 2 : 0}}), versusAi);
    first = addUnit(player(0), 0, 0);
    second = addUnit(player(1), 3, 3);
    RecordingReceiver* over = listen("over", {kMsgGameOver}, -1);
    // A game-over message of another type is recorded as a null winner, so it fails a comparison
    // instead of passing unnoticed.
    over->onEvent = [this](const Message& message) {
      auto* end = dynamic_cast<const PlayerMessage*>(&message);
      winners.push_back(end ? end->getPlayer() : nullptr);
    };
  }
  // Changes the round by way of the saved form: the turn handler is written to a chunk, its four
  // integers are copied in order with the third replaced, and the result is loaded back. The old
  // third value must still be read, or the fourth would be taken from the wrong place.
  void setRound(int round) {
    DataChunk* chunk = turns()->toDataChunk();
    DataChunk* changed = DataChunk::create(kTurnHandlerChunk, 1);
    DataChunkInputStream* in = chunk->getInputStream();
    DataChunkOutputStream* out = changed->getOutputStream();
    out->writeInt(in->readInt());
    out->writeInt(in->readInt());
    in->readInt();
    out->writeInt(round);
    out->writeInt(in->readInt());
    turns()->fromDataChunk(changed);
  }
  /// The unit leaves its player's lists, as the factory's removal does.
  void removeUnit(Unit* unit) { send(UnitMessage(kMsgUnitRemoved, unit)); }

  Unit* first = nullptr;
  Unit* second = nullptr;
  std::vector<Player*> winners;
};

TEST_F(MPDestroyAllHandlerTest, DuringTheFirstRoundLosingTheLastUnitEndsNothing) {
  buildBattle();
  removeUnit(second);
  runSeconds(1.5);
  EXPECT_TRUE(winners.empty());
}

TEST_F(MPDestroyAllHandlerTest, TheSideThatLostItsLastUnitLosesASecondLater) {
  buildBattle();
  struct Case {
    const char* name;
    int loser;
    int type;
  };
  const Case cases[] = {
      {"second side, unit removed", 1, kMsgUnitRemoved},      {"first side, unit removed", 0, kMsgUnitRemoved},
      {"second side, message 55", 1, kMsgRecordedKind6Ends},  {"first side, message 59", 0, kMsgRecordedKind8Ends},
      {"second side, message 63", 1, kMsgSideMayBeEmpty},     {"first side, message 64", 0, kMsgManaRunOutMoving},
      {"second side, message 97", 1, kMsgRecordedKind12Or13},
  };
  // Round 1 is already past the first round, in which an empty side ends nothing.
  setRound(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    winners.clear();
    Unit* unit = c.loser == 0 ? first : second;
    // The removal message takes the unit out of its player's lists by itself. The other messages
    // only prompt the check, so the side must be emptied beforehand.
    if (c.type != kMsgUnitRemoved) player(c.loser)->removeUnit(unit, false);
    send(UnitMessage(c.type, unit));
    // The two waits bracket the one-second delay: nothing at 0.9 seconds, a winner by 1.1.
    runSeconds(0.9);
    EXPECT_TRUE(winners.empty());
    runSeconds(0.2);
    EXPECT_EQ(winners, std::vector<Player*>({player(1 - c.loser)}));
    // The cases share one battle, so the unit goes back to give the next case two sides with a
    // unit each.
    player(c.loser)->addUnit(unit);
  }
}

TEST_F(MPDestroyAllHandlerTest, AnAttackChecksTheSideOfTheAttackersOpponent) {
  buildBattle();
  setRound(1);
  player(1)->removeUnit(second, false);
  // The attacker's own side still has its unit, so a win for player 0 can only come from checking
  // the opponent's side.
  send(UnitInteractionMessage(kMsgRecordedKind3Ends, first, nullptr, 0));
  runSeconds(1.1);
  EXPECT_EQ(winners, std::vector<Player*>({player(0)}));
}

TEST_F(MPDestroyAllHandlerTest, NothingEndsWhileUnitsAreLeftOrAReplayWaits) {
  buildBattle();
  setRound(2);
  // The spare keeps the second side at one unit when the other leaves. That side becomes empty
  // only after the waiting replay is installed.
  Unit* spare = addUnit(player(1), 4, 4);
  removeUnit(second);
  Unit* ownerless = addUnit(nullptr, 2, 2);
  send(UnitMessage(kMsgRecordedKind6Ends, ownerless));
  ReplayWaiting replay;
  const ServiceScope<PlayerServices> replayScope(&replay);
  removeUnit(spare);
  runSeconds(1.5);
  EXPECT_TRUE(winners.empty());
}

TEST_F(MPDestroyAllHandlerTest, AgainstTheComputerNoSideLosesByLosingItsUnits) {
  buildBattle(true);
  // Moves past the first round, so that the round cannot be the reason why nothing ends.
  setRound(1);
  removeUnit(second);
  runSeconds(1.5);
  EXPECT_TRUE(winners.empty());
}

class NeutralHandlerTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    build(makeLevel({{"red", 0}, {"blue", 2}}));
  }
};

TEST_F(NeutralHandlerTest, AUnitOfNoPlayerReadsThroughTheMapsBlackboardAndLeavesTheSceneOnRemoval) {
  scene->getMap()->getContext()->setObject("map.only", gx::GxInteger::create(7));
  Unit* neutral = addUnit(nullptr, 1, 1);
  Unit* owned = addUnit(player(0), 2, 2);
  send(UnitMessage(kMsgUnitCreated, neutral));
  send(UnitMessage(kMsgUnitCreated, owned));
  EXPECT_EQ(neutral->getContext()->getInt("map.only"), 7);
  // A unit with an owner does not see the map's value and gets 0 for the absent key.
  EXPECT_EQ(owned->getContext()->getInt("map.only"), 0);

  // Both units hang under the same extra node, so the removal message alone decides which one is
  // detached.
  gx::GxNode* holder = gx::GxNode::create();
  scene->addChild(holder);
  holder->addChild(neutral);
  holder->addChild(owned);
  send(UnitMessage(kMsgUnitRemoved, neutral));
  send(UnitMessage(kMsgUnitRemoved, owned));
  EXPECT_EQ(neutral->getParent(), nullptr);
  EXPECT_EQ(owned->getParent(), holder);
}

}  // namespace
}  // namespace vorrak::test
