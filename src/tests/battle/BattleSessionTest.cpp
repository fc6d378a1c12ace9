/*
 * Runs BattleSession on small generated levels and checks who sits where, when the battle begins,
 * what the seed decides and which outcome is kept. The fixture's startSession starts the session
 * and stores its scene in the base fixture's scene member, which the tests then play frame by
 * frame. Session and scene are each retained once per start, so a test that starts several
 * sessions has to give both up in between.
 */
#include "battle/BattleSession.h"

#include <gtest/gtest.h>

#include "GameSceneTestSupport.h"
#include "battle/GameMessages.h"
#include "battle/HumanPlayer.h"
#include "battle/LevelFinishMessage.h"
#include "battle/PassiveAiPlayer.h"
#include "battle/Utility.h"
#include "core/RandomGenerator.h"

namespace vorrak::test {
namespace {

class BattleSessionTest : public GameSceneTest {
 protected:
  // Lets the session go before the base fixture takes down the scene that the session was started
  // with.
  void TearDown() override {
    GX_SAFE_RELEASE_NULL(session);
    GameSceneTest::TearDown();
  }
  /// Starts a session on the level; the fixture lets its scene go at the end.
  bool startSession(const GameStartParameters::Handle& parameters, uint64_t seed, std::vector<int> controllers = {}) {
    session = BattleSession::create();
    session->retain();
    // A failed start leaves scene as it was but keeps the session retained, so a test can still
    // question it and TearDown releases it.
    if (!session->start(parameters, seed, std::move(controllers))) return false;
    scene = session->getScene();
    scene->retain();
    return true;
  }
  GameStartParameters::Handle parametersFor(const std::vector<Slot>& slots, bool versusAi) {
    auto parameters = GameStartParameters::create(makeLevel(slots));
    parameters->versusAi = versusAi;
    return parameters;
  }

  BattleSession* session = nullptr;  ///< retained
};

TEST_F(BattleSessionTest, SeatsTheSidesItIsGivenAndBeginsOnceTheSceneIsOnStage) {
  // The slots say 2 for red and 0 for blue, and the controllers list swaps them: 0 seats a person
  // and 2 the passive computer player.
  ASSERT_TRUE(startSession(parametersFor({{"red", 2}, {"blue", 0}, {"grey", 1}}, true), 7, {0, 2}));
  // The level's third slot keeps its neutral side.
  EXPECT_NE(dynamic_cast<HumanPlayer*>(player(0)), nullptr);
  EXPECT_NE(dynamic_cast<PassiveAiPlayer*>(player(1)), nullptr);
  EXPECT_TRUE(player(2)->isNeutral());
  EXPECT_FALSE(session->hasBegun());
  EXPECT_EQ(gameState(), 0);

  addUnit(player(0), 0, 0);
  addUnit(player(1), 1, 0);
  // Listening starts before the first frame, so the message of the very first turn is logged too.
  listen("turn", {kMsgTurnStarted});
  // The scene goes on stage at the end of the first frame; the battle begins in the next.
  run(2);
  EXPECT_EQ(director->getRunningScene(), scene);
  EXPECT_TRUE(session->hasBegun());
  EXPECT_EQ(gameState(), 1);
  run(10);
  EXPECT_EQ(logged("turn:").size(), 1u) << "the first turn starts once";
  EXPECT_EQ(turns()->getTurnCounter(), 1);
  EXPECT_EQ(active(), player(0));
  // The person ends the turn; the computer plays and ends its own.
  pressEndTurn(120);
  // Three starts: the person's first turn, the computer's turn and the person's second turn.
  EXPECT_EQ(logged("turn:").size(), 3u);
  EXPECT_EQ(active(), player(0));
  EXPECT_FALSE(session->getOutcome().ended);
}

TEST_F(BattleSessionTest, TheSeedDecidesTheBattlesDraws) {
  std::vector<ThemeData>& themes = levelStores().themes;
  // As many themes as the level names, in the same order, so a drawn index of 0 to 2 points
  // straight into this list.
  themes.resize(3);
  for (size_t i = 0; i < themes.size(); ++i) themes[i].name = themes[i].altName = "theme" + std::to_string(i);
  auto parameters = parametersFor({{"red", 0}, {"blue", 2}}, true);
  parameters->level->themes = {"theme0", "theme1", "theme2"};
  // A second generator with the same seed predicts the draw that picks the theme.
  RandomGenerator expected(4242);
  const int drawn = expected.nextIntInRange(0, 2);

  ASSERT_TRUE(startSession(parameters, 4242));
  EXPECT_EQ(scene->getMap()->getTheme(), &themes[static_cast<size_t>(drawn)]);
  // The state still equals the seed after the start, so picking the theme has not advanced the
  // battle's own draws.
  EXPECT_EQ(Utility::getBattleRandomState(), 4242u);
  levelStores().themes.clear();
}

TEST_F(BattleSessionTest, HearsHowTheBattleEnds) {
  // One ending: the message that is sent and the outcome it has to leave, with -1 where no seat is
  // named.
  struct Case {
    const char* name;
    int type;
    int player;  ///< seat the message names; -1 none
    int winner;
    int loser;
    bool ends;
  };
  // A game over names the winner and a loss of units names the loser. A finished level counts as a
  // win for seat 0, while a lost level names nobody.
  const Case cases[] = {
      {"a side won", kMsgGameOver, 1, 1, -1, true},
      {"the game is over without a winner", kMsgGameOver, -1, -1, -1, true},
      {"the level is won", kMsgLevelFinished, -1, 0, -1, true},
      {"the level is lost", kMsgLevelLost, -1, -1, -1, true},
      {"the person is left without units", kMsgNoActiveUnitLeft, 0, -1, 0, true},
      {"the computer is left without units", kMsgNoActiveUnitLeft, 1, -1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a session of its own, because the first ending a session hears is final.
    ASSERT_TRUE(startSession(parametersFor({{"red", 0}, {"blue", 2}}, true), 1));
    // Nothing counts before the battle begins.
    send(PlayerMessage(kMsgGameOver, 1, 0, player(0)));
    EXPECT_FALSE(session->getOutcome().ended);
    run(2);
    Player* named = c.player < 0 ? nullptr : player(c.player);
    // Each message type is sent as the class that carries its data.
    if (c.type == kMsgLevelFinished) {
      send(LevelFinishMessage(kMsgLevelFinished, nullptr, false, std::string()));
    } else if (c.type == kMsgLevelLost) {
      send(Message(kMsgLevelLost));
    } else {
      send(PlayerMessage(c.type, 1, 0, named));
    }
    const BattleSession::Outcome outcome = session->getOutcome();
    EXPECT_EQ(outcome.ended, c.ends);
    if (c.ends) EXPECT_EQ(outcome.message, c.type);
    EXPECT_EQ(outcome.winnerIndex, c.winner);
    EXPECT_EQ(outcome.loserIndex, c.loser);
    // A later ending changes nothing.
    send(PlayerMessage(kMsgGameOver, 1, 0, player(0)));
    // The late game over names seat 0, so an overwritten outcome would show in the cases whose
    // winner is 1 or -1.
    if (c.ends) EXPECT_EQ(session->getOutcome().winnerIndex, c.winner);
    // Session and scene go here, before the startSession of the next case overwrites both
    // pointers.
    GX_SAFE_RELEASE_NULL(session);
    dropScene();
  }
}

TEST_F(BattleSessionTest, AParameterSetWithoutLevelStartsNothing) {
  auto parameters = GameStartParameters::create();
  EXPECT_FALSE(startSession(parameters, 1));
  EXPECT_EQ(session->getScene(), nullptr);
  EXPECT_EQ(director->getRunningScene(), nullptr);
}

}  // namespace
}  // namespace vorrak::test
