/*
 * Checks what a finished or abandoned battle does to the game state, the scene changes and the
 * multiplayer save. The tests build a battle with one unit per side, send a message and read back
 * the state on the shared blackboard and the recorded log. The state is 0 after building, the
 * tests write 1 where a running battle is needed, and a handled game over leaves 2.
 */
#include <gtest/gtest.h>

#include "GameSceneTestSupport.h"
#include "battle/AbstractRuleHandler.h"
#include "battle/GameMessages.h"
#include "data/SaveGames.h"
#include "ui/Popup.h"

namespace vorrak::test {
namespace {

class GameEndHandlerTest : public GameSceneTest {
 protected:
  // versusAi goes both into the second player's level entry and to build, so the two have to
  // agree.
  void buildBattle(bool versusAi) {
    build(makeLevel({{"red", 0}, {"blue", versusAi ? 2 : 0}}), versusAi);
    addUnit(player(0), 0, 0);
    addUnit(player(1), 1, 0);
  }
  // Writes the state straight to the blackboard, so a test reaches state 1 without playing the
  // opening of a battle.
  void setGameState(int state) { Utility::getBlackboard()->setObject(kKeyGameState, gx::GxInteger::create(state)); }
};

TEST_F(GameEndHandlerTest, AgainstTheComputerTheFirstGameOverLeavesForTheWorldMap) {
  buildBattle(true);
  setGameState(1);
  send(PlayerMessage(kMsgGameOver, 1, 0, player(0)));
  EXPECT_EQ(gameState(), 2);
  EXPECT_EQ(logged("missions"), Log({"missions closed"}));
  EXPECT_EQ(logged("world map"), Log({"world map 2 with bookmark"}));
  // This one meets state 2 instead of 1 and is ignored, so the log still holds a single world map
  // entry.
  send(PlayerMessage(kMsgGameOver, 1, 0, player(0)));
  EXPECT_EQ(logged("world map").size(), 1u);
}

TEST_F(GameEndHandlerTest, AGameOverBeforeTheBattleRunsChangesNothing) {
  buildBattle(true);
  send(PlayerMessage(kMsgGameOver, 1, 0, player(0)));
  EXPECT_EQ(gameState(), 0);
  EXPECT_TRUE(logged("world map").empty());
}

TEST_F(GameEndHandlerTest, AgainstTheComputerLeavingLeavesForTheWorldMapEvenBeforeTheBattleRuns) {
  buildBattle(true);
  send(Message(kMsgGiveUp));
  EXPECT_EQ(logged("world map"), Log({"world map 2 with bookmark"}));
  EXPECT_EQ(gameState(), 0);
}

TEST_F(GameEndHandlerTest, BetweenTwoPlayersLeavingDoesNothing) {
  buildBattle(false);
  setGameState(1);
  send(Message(kMsgGiveUp));
  EXPECT_TRUE(logged("world map").empty());
  EXPECT_TRUE(logged("missions").empty());
}

TEST_F(GameEndHandlerTest, BetweenTwoPlayersTheResultReplacesTheOpenPopupAndTheSaveGoes) {
  buildBattle(false);
  // The save has to exist beforehand, or the check that it is gone would pass with nothing
  // deleted.
  ASSERT_TRUE(DataChunk::saveToFile(DataChunk::create(kBattleChunk, 3),
                                    SaveGames::getSlotFileName(kMultiplayerSlot, scene->getLevelData(), 0)));
  ASSERT_TRUE(SaveGames::slotExists(kMultiplayerSlot, scene->getLevelData(), 0));
  NotificationManager::getInstance()->showPopup(gx::gxAutorelease(new Popup()));
  setGameState(1);
  send(PlayerMessage(kMsgGameOver, 1, 0, player(1)));
  EXPECT_EQ(gameState(), 2);
  EXPECT_EQ(logged("top popup closed").size(), 1u);
  EXPECT_EQ(logged("result popup").size(), 1u);
  EXPECT_FALSE(SaveGames::slotExists(kMultiplayerSlot, scene->getLevelData(), 0));
  EXPECT_TRUE(logged("world map").empty());
}

TEST_F(GameEndHandlerTest, BetweenTwoPlayersAGameOverWithoutPlayerOnlyEndsTheGame) {
  buildBattle(false);
  setGameState(1);
  testing::internal::CaptureStdout();
  // A plain Message has the right type number but no player. The failed assert is only printed and
  // handling goes on, so the state still reaches 2 while no result popup opens.
  send(Message(kMsgGameOver, 1));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Gx: Assert failed: Message must be a PlayerMessage!\n"),
            std::string::npos);
  EXPECT_EQ(gameState(), 2);
  EXPECT_TRUE(logged("result popup").empty());
}

TEST_F(GameEndHandlerTest, TheGameEndIsAnnouncedASecondAfterTheDecisionNamingAPlayerOrNone) {
  buildBattle(true);
  auto* rules = gx::gxAutorelease(new AbstractRuleHandler());
  rules->setGameScene(scene);
  // Both entries start as null, so a null winner proves something only together with heard being
  // 2.
  Player* winners[] = {nullptr, nullptr};
  RecordingReceiver* over = listen("over", {kMsgGameOver}, -1);
  int heard = 0;
  over->onEvent = [&](const Message& message) {
    auto* end = dynamic_cast<const PlayerMessage*>(&message);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(message.getFirstValue(), 1);
    winners[heard++] = end->getPlayer();
  };
  setGameState(1);
  rules->scheduleGameEnd(player(1));
  // Passing the scene instead of a player announces an end without a winner, which arrives as a
  // null player.
  rules->scheduleGameEnd(scene);
  runSeconds(0.9);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(gameState(), 1);
  // 0.9 s lies before the one-second delay, and 0.9 + 0.2 = 1.1 s lies past it.
  runSeconds(0.2);
  ASSERT_EQ(heard, 2);
  EXPECT_EQ(winners[0], player(1));
  EXPECT_EQ(winners[1], nullptr);
  // The first ends the battle and asks for the next scene; the second finds it ended.
  EXPECT_EQ(gameState(), 2);
  EXPECT_EQ(logged("world map"), Log({"world map 2 with bookmark"}));
}

}  // namespace
}  // namespace vorrak::test
