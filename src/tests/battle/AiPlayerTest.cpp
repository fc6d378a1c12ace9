#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "AiTestSupport.h"
#include "abilities/AbilityCastingInfo.h"
#include "battle/PlayerInfluenceComponent.h"
#include "battle/Utility.h"
#include "battle/ai/AiPlayer.h"
#include "core/RandomGenerator.h"
#include "data/PlayerProfile.h"
#include "lua/GxLuaEngine.h"
#include "map/Path.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

std::string at(const Coordinate& tile) { return std::to_string(tile.x) + "," + std::to_string(tile.y); }

/// Red is an AiPlayer. Its units walk and cast at once when told to, reporting the end as the
/// game does (45 after a walk, 128 after a cast); the log holds what they did and the messages
/// 145, 10 and 11.
class AiPlayerTest : public AiTest {
 protected:
  void SetUp() override {
    AiTest::SetUp();
    watcher.onEvent = [this](const Message& message) {
      if (message.getType() == kMsgAiPlanningProgress) {
        log.back() += " " + std::to_string(message.getFirstValue()) + "/" + std::to_string(message.getSecondValue());
      }
    };
    for (int type : {int(kMsgAiPlanningProgress), int(kMsgEndTurnRequested), int(kMsgTurnEnded)}) {
      bus->addReceiver(&watcher, type, -1000);
    }
  }
  void TearDown() override {
    bus->removeReceiver(&watcher);
    // As the battle's end does: the player's actions and steps stop.
    ai->cleanup();
    AiTest::TearDown();
  }
  Player* addRedPlayer() override {
    Utility::getBlackboard()->setInt(kKeyAiShow, aiShow);
    ai = AiPlayer::create("red", "red");
    ai->retain();
    players.push_back(ai);
    playerList()->addObject(ai);
    return ai;
  }
  /// Runs planning steps on a worker thread of their own from now on.
  void useWorkerThread() {
    AiCalculator::setExecutorFactory(nullptr);
    realWorker = true;
  }

  void answerTasks(Unit* unit) {
    const std::vector<int> types = {OBJECT_TASK_MOVE_ALONG_PATH, OBJECT_TASK_FINISH_NOW, OBJECT_TASK_CAST_ABILITY};
    TaskAnswer::attach(unit, types, [this, unit](const TaskData& task) {
      if (task.getType() == OBJECT_TASK_MOVE_ALONG_PATH) {
        const std::shared_ptr<Path> path = getUnitPath(unit);
        unit->spendAP(Utility::getPathActionPointCost(*path, *unit));
        const Coordinate end = path->getSteps().back()->getTilePosition();
        moveUnit(unit, end.x, end.y);
        log.push_back("walk to " + at(end));
        bus->post(new UnitMessage(kMsgMoveSettled, unit));
      } else if (task.getType() == OBJECT_TASK_CAST_ABILITY) {
        const AbilityCastingInfo& cast = *taskAs(task, OBJECT_TASK_CAST_ABILITY)->getCast();
        std::string text = "cast " + cast.ability->id + " at";
        for (const Coordinate& target : cast.targetTiles) text += " " + at(target);
        log.push_back(text);
        unit->payCost(cast.ability->getResourceCosts(unit, cast.progress), unit);
        bus->post(new Message(kMsgCastSettled));
      } else {
        log.push_back("finish");
      }
    });
  }
  /// Frames, each with the posted messages delivered, until the computer's turn is over.
  /// Frames spent waiting for the worker's plan do not count.
  bool playUntilTurnEnds(int frames = 400) {
    for (int i = 0; i < frames; ++i) {
      if (realWorker && !waitForPlan()) return false;
      frame();
      deliverPosted(8);
      if (std::find(log.begin(), log.end(), "msg:11") != log.end()) return true;
    }
    return false;
  }
  /// Frames until a step has started planning (a scheduled step runs on the second frame).
  bool untilPlanning(AiPlayer* player = nullptr) {
    player = player ? player : ai;
    for (int i = 0; i < 4 && !player->isPlanPending(); ++i) frame();
    return player->isPlanPending();
  }
  /// Frames until the pending plan is back (a loaded machine may take its time).
  bool waitForPlan() {
    for (int i = 0; i < 60000 && ai->isPlanPending(); ++i) {
      if (realWorker) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frame();
    }
    return !ai->isPlanPending();
  }
  /// What one frame logs (a plan coming back).
  std::string frameOutput() {
    testing::internal::CaptureStdout();
    frame();
    return testing::internal::GetCapturedStdout();
  }
  void beginTurn() { send(PlayerMessage(kMsgTurnStarted, 0, 0, ai)); }
  void startActing() { send(PlayerMessage(kMsgAiMayAct, 0, 0, ai)); }

  int aiShow = 0;
  bool realWorker = false;
  AiPlayer* ai = nullptr;
  Log log;
  RecordingReceiver watcher{&log, "msg"};
};

class AiPlayerTurnTest : public AiPlayerTest, public testing::WithParamInterface<bool> {};

TEST_P(AiPlayerTurnTest, TheComputerWalksIntoRangeCastsAndEndsItsTurn) {
  if (GetParam()) useWorkerThread();
  Unit* knight = addFighter(ai, 1, 4, kKnight);
  addFighter(blue, 6, 4, kKnight);
  answerTasks(knight);
  beginTurn();
  EXPECT_EQ(Utility::getBlackboard()->getFloat(kKeyAnimationSpeed), 0.0f) << "moves are not shown";
  ASSERT_TRUE(playUntilTurnEnds());
  // Three action points: two to walk four tiles, one for the strike.
  const Log expected = {"msg:145 0/1", "walk to 5,4", "finish", "msg:145 0/1", "cast strike at 6,4",
                        "finish",      "msg:145 1/1", "msg:10", "msg:11"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(ai->getCalculator(), nullptr);
  EXPECT_FALSE(bus->isHeld());
  EXPECT_EQ(Utility::getBlackboard()->getFloat(kKeyAnimationSpeed),
            1.0f - PlayerProfile::getInstance()->getAnimationSpeedOption());
}

// Three against three: every unit of the computer planned in turn. The worker must give the turn
// the synchronous executor gives (a computer-against-computer battle replays from its seed), and
// planning draws nothing from the battle's generator.
TEST_P(AiPlayerTurnTest, AWholeTurnIsTheSameOnTheWorkerAndDrawsNothing) {
  if (GetParam()) useWorkerThread();
  auto bolt = std::make_unique<DamageEffect>();
  bolt->targetRelation = 1;
  bolt->hitChance.setExpression("1");
  bolt->amount.setExpression("6");
  levelStores().abilities[kBolt].effects.push_back(std::move(bolt));
  const std::vector<Unit*> computers = {addFighter(ai, 1, 1, kKnight), addFighter(ai, 1, 4, kArcher),
                                        addFighter(ai, 0, 6, kKnight)};
  for (Unit* unit : computers) answerTasks(unit);
  addFighter(blue, 6, 1, kKnight);
  addFighter(blue, 7, 4, kArcher);
  addFighter(blue, 9, 6, kKnight);
  const uint64_t state = Utility::getRandomGenerator().getState();
  const uint64_t draws = Utility::getRandomGeneratorAccessCount();
  beginTurn();
  ASSERT_TRUE(playUntilTurnEnds());
  // The knight nearest the front walks and strikes; the archer steps up and bolts the same
  // knight twice; the last knight spends all it has on the long walk and is dropped.
  const Log expected = {"msg:145 0/3", "walk to 5,1",      "finish", "msg:145 0/3", "cast strike at 6,1", "finish",
                        "msg:145 1/3", "walk to 2,1",      "finish", "msg:145 1/3", "cast bolt at 6,1",   "finish",
                        "msg:145 1/3", "cast bolt at 6,1", "finish", "msg:145 2/3", "walk to 6,2",        "finish",
                        "msg:145 3/3", "msg:10",           "msg:11"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(computers.back()->getAP(), 0);
  EXPECT_EQ(Utility::getRandomGeneratorAccessCount(), draws);
  EXPECT_EQ(Utility::getRandomGenerator().getState(), state);
}

INSTANTIATE_TEST_SUITE_P(SynchronousAndOnTheWorker, AiPlayerTurnTest, testing::Bool());

// Two enemies in reach, the one the knight hates more held at its health floor by invincibility:
// striking it would take nothing, so every strike goes to the other one.
TEST_F(AiPlayerTest, TheComputerStrikesTheEnemyItCanHurtNotOneHeldAtItsHealthFloor) {
  Unit* knight = addFighter(ai, 3, 4, kKnight);
  Unit* held = addFighter(blue, 4, 4, kKnight);
  Unit* open = addFighter(blue, 2, 4, kKnight);
  held->setInvincible(true);
  held->setInvincibleFraction(0.5f);
  held->setResource(0, held->getHealthFloor(), nullptr);
  remember(knight, {{held, 0.0f, 1.0f}, {open, 0.0f, 0.5f}}, EmpathyComponent::kEngaged);
  answerTasks(knight);
  beginTurn();
  ASSERT_TRUE(playUntilTurnEnds());
  const long atHeld = std::count(log.begin(), log.end(), "cast strike at 4,4");
  const long atOpen = std::count(log.begin(), log.end(), "cast strike at 2,4");
  EXPECT_EQ(atHeld, 0) << testing::PrintToString(log);
  EXPECT_GT(atOpen, 0) << testing::PrintToString(log);
}

TEST_F(AiPlayerTest, AComputerWithoutUnitsEndsItsTurnAtOnce) {
  EXPECT_TRUE(ai->isAi());
  EXPECT_FALSE(ai->isHuman());
  startActing();
  ASSERT_NE(ai->getCalculator(), nullptr);
  ASSERT_TRUE(playUntilTurnEnds(4));
  EXPECT_EQ(log, (Log{"msg:145 0/0", "msg:10", "msg:11"}));
  EXPECT_EQ(ai->getCalculator(), nullptr);
}

TEST_F(AiPlayerTest, APlanThatComesBackAfterTheGameEndedIsDroppedAndNoTurnStartsAgain) {
  Unit* knight = addFighter(ai, 1, 4, kKnight);
  addFighter(blue, 6, 4, kKnight);
  answerTasks(knight);
  startActing();
  ASSERT_TRUE(untilPlanning());
  EXPECT_TRUE(bus->isHeld());
  send(PlayerMessage(kMsgGameOver, 0, 0, blue));
  const std::string output = frameOutput();
  EXPECT_NE(output.find("AiPlayer: dropped a plan of"), std::string::npos) << output;
  EXPECT_NE(output.find("actions that came back after the battle ended"), std::string::npos) << output;
  EXPECT_FALSE(bus->isHeld());
  startActing();
  EXPECT_FALSE(playUntilTurnEnds(20));
  EXPECT_TRUE(log.empty()) << "nothing moves, nothing is reported";
}

TEST_F(AiPlayerTest, APlanForAPlayerThatIsGoneIsDropped) {
  AiPlayer* other = AiPlayer::create("red", "other");
  other->retain();
  send(PlayerMessage(kMsgAiMayAct, 0, 0, other));
  ASSERT_TRUE(untilPlanning(other));
  other->release();
  drainPool();
  EXPECT_FALSE(bus->isHeld()) << "the player let the bus go with it";
  const std::string output = frameOutput();
  EXPECT_NE(output.find("AiPlayer: dropped a plan of 0 actions; its player is gone"), std::string::npos) << output;
}

TEST_F(AiPlayerTest, ANewTurnMakesThePlanOfTheOldOneStale) {
  startActing();
  ASSERT_TRUE(untilPlanning());
  startActing();
  EXPECT_FALSE(ai->isPlanPending()) << "a new calculator";
  const std::string output = frameOutput();
  EXPECT_NE(output.find("came back after its turn was over"), std::string::npos) << output;
  ASSERT_TRUE(playUntilTurnEnds(4));
  EXPECT_EQ(log, (Log{"msg:145 0/0", "msg:10", "msg:11"}));
}

TEST_F(AiPlayerTest, UnitsCreatedDuringTheTurnArePlannedAfterTheOthers) {
  Unit* first = addFighter(ai, 1, 1, kKnight);
  startActing();
  ASSERT_TRUE(untilPlanning());
  // Created while the worker reads the list: it joins once the plan is back.
  Unit* during = addFighter(ai, 1, 6, kKnight);
  send(UnitMessage(kMsgUnitCreated, during));
  send(UnitMessage(kMsgUnitCreated, addFighter(blue, 9, 6, kKnight)));
  EXPECT_EQ(ai->getCalculator()->getAdministration().getTotalUnits(), 1u);
  ASSERT_TRUE(waitForPlan());
  const auto& entries = ai->getCalculator()->getAdministration().getUnitsToPlan();
  EXPECT_EQ(ai->getCalculator()->getAdministration().getTotalUnits(), 2u);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().unit, during);
  (void)first;
}

TEST_F(AiPlayerTest, OnlyActionsOfPositivePriorityAreTriedMovesInTheirOrderAndWalksToCastLast) {
  Unit* knight = addFighter(ai, 1, 4, kKnight);
  addFighter(blue, 6, 4, kKnight);
  answerTasks(knight);
  startActing();  // the turn's calculator, no step run
  auto walkTo = [&](int x, int y) {
    std::shared_ptr<Path> path = Path::createTo(knight, x, y, 0);
    EXPECT_TRUE(path->isValid());
    return path;
  };
  auto action = [&](const AbilityData* ability, float priority, std::shared_ptr<Path> path, bool castableNow) {
    auto made = std::make_shared<PlannedActionData>();
    made->unit = knight;
    made->ability = ability;
    made->target = tile(6, 4);
    made->priority = priority;
    made->path = std::move(path);
    made->flags = castableNow ? PlannedActionData::kCastableNow : 0;
    if (ability) made->costs = ability->getResourceCosts(knight, knight->getAbilityProgress(ability));
    return made;
  };
  EXPECT_FALSE(ai->executePlannedActions({action(nullptr, 0.0f, walkTo(1, 5), false),
                                          action(nullptr, PlannedActionData::kInvalidated, walkTo(2, 4), false)}));
  EXPECT_TRUE(log.empty());
  // The cast that must walk first waits for the moves.
  EXPECT_TRUE(ai->executePlannedActions(
      {action(ability(kStrike), 2.0f, walkTo(5, 4), false), action(nullptr, 1.0f, walkTo(1, 3), false)}));
  EXPECT_EQ(log, (Log{"walk to 1,3", "finish"}));
  log.clear();
  EXPECT_TRUE(ai->executePlannedActions({action(ability(kStrike), 2.0f, walkTo(5, 4), false)}));
  EXPECT_EQ(log, (Log{"walk to 5,4", "finish"}));
}

TEST_F(AiPlayerTest, ACastTheUnitCanNoLongerPayInvalidatesItsActionsWithThatAbility) {
  Unit* knight = addFighter(ai, 4, 4, kKnight);
  addFighter(blue, 5, 4, kKnight);
  answerTasks(knight);
  remember(knight, {}, EmpathyComponent::kEngaged);
  PlannedActionAdministration::setCastRating(
      [](Unit*, const AbilityData&, const AbilityProgress&, const Coordinate&) { return 1.0f; });
  startActing();  // the turn's calculator; its step runs here, on this thread
  PlannedActionAdministration& administration = ai->getCalculator()->getAdministration();
  administration.computeNextActions();
  ASSERT_GE(administration.getPlannedActions().size(), 1u);
  std::shared_ptr<PlannedActionData> strike = administration.getPlannedActions().front();
  ASSERT_EQ(strike->ability, ability(kStrike));
  knight->setResource(1, 0, nullptr);
  EXPECT_FALSE(ai->executeCast(*strike));
  EXPECT_EQ(strike->priority, PlannedActionData::kInvalidated);
  EXPECT_FALSE(administration.hasUnitActed(knight));
  knight->setResource(1, 3, nullptr);
  EXPECT_TRUE(ai->executeCast(*strike));
  EXPECT_TRUE(administration.hasUnitActed(knight));
  EXPECT_EQ(log, (Log{"cast strike at 5,4", "finish"}));
  // A unit that cast does not walk again this turn.
  EXPECT_FALSE(ai->executeMove(knight, Path::createTo(knight, 3, 4, 0)));
}

TEST_F(AiPlayerTest, AnAbilityOnAllUnitsInRangeTargetsTheUnitsItMayAffect) {
  Unit* caster = addFighter(ai, 4, 4, kKnight);
  Unit* near = addFighter(blue, 5, 4, kKnight);
  Unit* friendNear = addFighter(ai, 3, 4, kKnight);
  Unit* far = addFighter(blue, 8, 4, kKnight);
  PlannedActionData action;
  action.unit = caster;
  action.ability = ability(kAllInRange);
  action.target = tile(4, 4);
  EXPECT_EQ(ai->collectCastTargets(action), (std::set<Coordinate>{{5, 4}}));
  action.ability = ability(kStrike);
  action.target = tile(8, 4);
  EXPECT_EQ(ai->collectCastTargets(action), (std::set<Coordinate>{{8, 4}}));
  (void)near;
  (void)friendNear;
  (void)far;
}

TEST_F(AiPlayerTest, TheComputersChunkIsThePlayerRecordOfTypeThree) {
  ai->getSavedStringsA() = {"a"};
  DataChunk* chunk = ai->save();
  EXPECT_EQ(chunk->getType(), kAiPlayerChunk);
  EXPECT_EQ(chunk->getVersion(), 0);
  std::vector<int> children;
  for (auto child = chunk->childrenBegin(); child != chunk->childrenEnd(); ++child) {
    children.push_back((*child)->getType());
  }
  EXPECT_EQ(children, (std::vector<int>{kInventoryChunk, kComponentStatesChunk}));
  AiPlayer* loaded = AiPlayer::createFromChunk(chunk);
  EXPECT_TRUE(loaded->isAi());
  EXPECT_EQ(loaded->getFactionId(), "red");
  EXPECT_EQ(loaded->getSavedStringsA(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(loaded->getInfluenceComponent()->getInfluenceMap().getWidth(), map->getWidth());
  EXPECT_EQ(loaded->getCalculator(), nullptr) << "nothing of the planning is saved";
}

/// The same with "ai.show" 1.
class AiPlayerShowingTest : public AiPlayerTest {
 protected:
  void SetUp() override {
    aiShow = 1;
    AiPlayerTest::SetUp();
  }
};

TEST_F(AiPlayerShowingTest, ShownCastsAreFollowedByTwoSecondsWalksByNothing) {
  ASSERT_TRUE(ai->showsMoves());
  send(Message(kMsgBattleStarted));  // the player's node runs: its camera pause passes
  Unit* knight = addFighter(ai, 1, 4, kKnight);
  addFighter(blue, 6, 4, kKnight);
  answerTasks(knight);
  beginTurn();
  EXPECT_EQ(Utility::getBlackboard()->getFloat(kKeyAnimationSpeed),
            1.0f - PlayerProfile::getInstance()->getAnimationSpeedOption());
  auto count = [&](const std::string& entry) { return std::count(log.begin(), log.end(), entry); };
  for (int i = 0; i < 40 && count("cast strike at 6,4") == 0; ++i) {
    frame();
    deliverPosted(8);
  }
  ASSERT_EQ(count("cast strike at 6,4"), 1);
  EXPECT_EQ(count("finish"), 0) << "shown actions play out";
  EXPECT_EQ(count("walk to 5,4"), 1);
  const size_t afterCast = log.size();
  frame(1.0);  // the step's timer starts counting
  frame(1.9);
  EXPECT_EQ(log.size(), afterCast) << "still waiting";
  frame(0.2);
  frame();
  deliverPosted(8);
  EXPECT_GT(log.size(), afterCast);
}

/// Planning on the worker while the main thread keeps running frames that use Lua: range
/// formulas evaluated on the worker, and an object's script posted meanwhile that changes the
/// computer's unit. The script waits for the plan; the ThreadSanitizer build checks that nothing
/// is shared unguarded.
class AiPlayerLuaTest : public AiPlayerTest {
 protected:
  void SetUp() override {
    AiPlayerTest::SetUp();
    engine = gx::GxLuaEngine::sharedEngine();
    engine->retain();
    // The game's formula modules, without the rest of the built resources.
    engine->addSearchPath(VORRAK_RESOURCE_DIR);
    s_test = this;
    lua_register(engine->getLuaState(), "restoreActionPoints", [](lua_State*) {
      s_test->scriptRan.push_back(s_test->ai->isPlanPending() ? "script while planning" : "script after the plan");
      s_test->scripted->setResource(1, 2, nullptr);
      return 0;
    });
  }
  void TearDown() override {
    s_test = nullptr;
    engine->release();
    AiPlayerTest::TearDown();
    gx::GxLuaEngine::purgeSharedEngine();
  }

  static AiPlayerLuaTest* s_test;
  gx::GxLuaEngine* engine = nullptr;
  Unit* scripted = nullptr;
  std::vector<std::string> scriptRan;
};

AiPlayerLuaTest* AiPlayerLuaTest::s_test = nullptr;

TEST_F(AiPlayerLuaTest, ScriptsPostedWhileTheWorkerPlansWaitForThePlan) {
  useWorkerThread();
  levelStores().abilities[kStrike].range.setExpression("math.max(1, ability_level)");
  scripted = addFighter(ai, 1, 4, kKnight);
  addFighter(blue, 6, 4, kKnight);
  answerTasks(scripted);
  RecordingReceiver activation(&log, "object");
  activation.onEvent = [this](const Message&) { engine->executeString("restoreActionPoints()"); };
  bus->addReceiver(&activation, kMsgInteraction, 0);
  beginTurn();
  for (int i = 0; i < 20 && !ai->isPlanPending(); ++i) {
    frame();
    deliverPosted(8);
  }
  ASSERT_TRUE(ai->isPlanPending());
  bus->post(new Message(kMsgInteraction));
  // The main thread's own Lua takes its turn at the lock meanwhile.
  EXPECT_EQ(engine->executeString("return 6 * 7"), 42);
  ASSERT_TRUE(waitForPlan());
  deliverPosted(8);
  ASSERT_TRUE(playUntilTurnEnds());
  bus->removeReceiver(&activation);
  EXPECT_EQ(scriptRan, (std::vector<std::string>{"script after the plan"}));
  // The walk left one action point, the script made it two: two strikes.
  EXPECT_EQ(std::count(log.begin(), log.end(), "cast strike at 6,4"), 2);
}

}  // namespace
}  // namespace vorrak::test
