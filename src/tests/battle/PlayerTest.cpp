/*
 * Drives Player and NeutralPlayer with dispatched messages and saved chunks, then compares what
 * comes back. One log takes both the messages heard on the bus and, where a test asks for it, the
 * tasks of a unit, so a single comparison checks content and order together. Most tests send a
 * message, look at what was heard during that dispatch, and then deliver the posted follow-ups
 * with heardAfterPosts. The chunk tests at the end instead read the payload field by field and
 * feed cut payloads to readBase.
 */
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "battle/GameMessages.h"
#include "battle/NeutralPlayer.h"
#include "battle/PlayerInfluenceComponent.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "map/CalculateSightRange.h"
#include "map/InfluenceMap.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

/// Notes the tasks a unit gets, as "task:type".
class TaskRecorder : public Component {
 public:
  // Handles only the listed task types of the unit. The log is borrowed and must outlive the
  // recorder.
  TaskRecorder(Unit* unit, Log* log, std::vector<int> types) : m_log(log) {
    init(unit, 0, nullptr);
    for (int type : types) unit->registerTaskHandler(type, this);
  }
  void handleTask(const TaskData& task) override { m_log->push_back("task:" + std::to_string(task.getType())); }

 private:
  Log* m_log;
};

/// Units with a direct effect run turn-start effects; the test says which.
class EffectServices : public PlayerServices {
 public:
  bool hasActiveDirectEffect(Unit* unit) override {
    return std::find(withEffect.begin(), withEffect.end(), unit) != withEffect.end();
  }
  bool hasReplay() override { return replayWaiting; }
  // Plain pointers, compared by identity. While the list is empty no unit counts as having an
  // effect, so the turn-start pass has nothing to wait for.
  std::vector<Unit*> withEffect;
  bool replayWaiting = false;
};

/// Red is the human player, blue the computer; a recorder hears the turn messages.
class PlayerTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    makeMap(10, 10);
    red = addPlayer("red", false);
    blue = addPlayer("blue", true);
    // A message type missing from this list leaves no trace in the log, so the exact comparisons
    // in the tests speak only about these types.
    for (int type : {135, 136, 137, 139, 140, 141, 8, 5, 6, 29, 225}) bus->addReceiver(&recorder, type, 1000);
    servicesScope.emplace(&services);
  }
  void TearDown() override {
    // The bus was given the address of a fixture member, so it has to let go of it before the
    // fixture is destroyed.
    bus->removeReceiver(&recorder);
    BattleTest::TearDown();
  }
  // The message is only needed during the call, so a temporary will do. Its receivers have run
  // when this returns, while messages they posted still wait for deliverPosted.
  static void send(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }
  /// Delivers the posted messages one by one and returns what the recorder heard meanwhile.
  Log heardAfterPosts() {
    // Drops whatever the preceding send put into the log. A test that cares about those entries
    // must compare the log before calling this.
    log.clear();
    deliverPosted();
    return log;
  }
  Unit* addSeeingUnit(Player* player, int x, int y, int sight) {
    Unit* unit = addUnit(player, x, y);
    // The sight value and the component are set up before the spawned task runs, so the task finds
    // both in place.
    unit->setStat(6, static_cast<float>(sight));
    unit->addComponent(CalculateSightRange::create(unit));
    unit->executeTask(TaskData(OBJECT_TASK_UNIT_SPAWNED));
    return unit;
  }

  Log log;
  RecordingReceiver recorder{&log, "heard"};
  EffectServices services;
  // Optional so that the scope opens in SetUp, after the base setup, and not on construction.
  // Being declared after services, it is destroyed before the object it points to.
  std::optional<ServiceScope<PlayerServices>> servicesScope;
  Player* red = nullptr;
  Player* blue = nullptr;
};

TEST_F(PlayerTest, APlayerWithoutUnitsEndsItsTurnStartPassAtOnce) {
  setActive(red);
  send(PlayerMessage(kMsgTurnStarted, 0, 0, red));
  // The end of the pass is posted, not dispatched, so only the turn start's own 135 is heard so
  // far.
  EXPECT_EQ(log, (Log{"heard:135"}));
  // The end of the pass finds the player defeated.
  EXPECT_EQ(heardAfterPosts(), (Log{"heard:136", "heard:139", "heard:140", "heard:141", "heard:225"}));
  EXPECT_TRUE(red->isCameraStored());

  // A turn that continues a replayed state skips the pass.
  log.clear();
  send(PlayerMessage(kMsgTurnStarted, 1, 4, red));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(heardAfterPosts(), (Log{"heard:141", "heard:225"}));
}

TEST_F(PlayerTest, AComputerPlayerMayActOneSchedulerTickAfterThePass) {
  addUnit(blue, 5, 5);
  setActive(blue);
  send(PlayerMessage(kMsgTurnStarted, 0, 0, blue));
  // Message 225 is absent, unlike in the test above, because blue owns a unit and is not defeated.
  EXPECT_EQ(heardAfterPosts(), (Log{"heard:136", "heard:139", "heard:140", "heard:141"})) << "not in the same dispatch";
  log.clear();
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(log, (Log{"heard:8"}));

  // While the human player is active, nothing is scheduled for it.
  setActive(red);
  send(PlayerMessage(kMsgTurnStarted, 0, 0, blue));
  // The result is dropped on purpose: the call empties the queue, so anything logged afterwards
  // can only come from the frames.
  heardAfterPosts();
  log.clear();
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_TRUE(log.empty());
}

TEST_F(PlayerTest, TheTurnStartPassWaitsForEachUnitWithEffects) {
  Unit* first = addUnit(red, 1, 1);
  Unit* plain = addUnit(red, 2, 1);
  Unit* third = addUnit(red, 3, 1);
  // The pass should stop at the first unit, step over the plain one and stop at the third. Each
  // stop gives one 137, and the end of the pass gives 136, 139, 140 and 141.
  services.withEffect = {first, third};
  // The test keeps the reference from new until the release on its last line, so the handler stays
  // valid for all messages in between.
  TaskRecorder* tasks = new TaskRecorder(first, &log, {OBJECT_TASK_PERIODIC_EFFECTS, OBJECT_TASK_FINISH_NOW});
  setActive(red);
  send(PlayerMessage(kMsgTurnStarted, 0, 0, red));
  // The first unit gets its effect task inside the dispatch, even before the recorder hears 135;
  // the 137 for it is posted.
  EXPECT_EQ(log, (Log{"task:121", "heard:135"}));
  EXPECT_EQ(heardAfterPosts(), (Log{"heard:137"}));

  // Only the unit whose effects run moves the pass on.
  send(UnitMessage(kMsgUnitTurnStartEnded, plain));
  EXPECT_TRUE(heardAfterPosts().empty());
  send(UnitMessage(kMsgUnitTurnStartEnded, first));
  EXPECT_EQ(heardAfterPosts(), (Log{"heard:137"}));
  // The unit removed while its effects run never reports back: the pass goes on without it.
  send(UnitMessage(kMsgSightReleased, third));
  EXPECT_EQ(heardAfterPosts(), (Log{"heard:136", "heard:139", "heard:140", "heard:141"}));
  EXPECT_EQ(red->getOwnedUnits(), (std::vector<Unit*>{first, plain}));

  // A unit removed once the pass is over ends no pass again.
  send(UnitMessage(kMsgSightReleased, plain));
  EXPECT_TRUE(heardAfterPosts().empty());
  EXPECT_EQ(red->getOwnedUnits(), (std::vector<Unit*>{first}));
  tasks->release();
}

TEST_F(PlayerTest, AUnitCreatedDeadThenAliveIsOwnedOnce) {
  // Created without an owner, so that state and player are set by hand before the creation message
  // reports the unit to red.
  Unit* unit = addUnit(nullptr, 4, 4);
  unit->setState(0);
  unit->setPlayer(red, 0);
  send(UnitMessage(kMsgUnitCreated, unit));
  EXPECT_EQ(red->getInactiveUnits(), (std::vector<Unit*>{unit}));
  EXPECT_TRUE(red->getUnitList().empty());
  EXPECT_EQ(unit->getContext()->getParent(), red->getContext());
  // Taken while red already holds the unit as inactive. Moving it to the active list must leave
  // the count unchanged, and the removal below must lower it by exactly one.
  const unsigned int references = unit->retainCount();
  unit->setState(1);
  send(UnitMessage(kMsgUnitCreated, unit));
  EXPECT_EQ(red->getUnitList(), (std::vector<Unit*>{unit}));
  EXPECT_TRUE(red->getInactiveUnits().empty());
  EXPECT_EQ(red->getOwnedUnits(), (std::vector<Unit*>{unit}));
  EXPECT_EQ(unit->retainCount(), references);

  // Its removal releases it and leaves a defeated player.
  send(UnitMessage(kMsgUnitWithdrawn, unit));
  EXPECT_TRUE(red->getOwnedUnits().empty());
  EXPECT_EQ(unit->retainCount(), references - 1);
  EXPECT_EQ(heardAfterPosts(), (Log{"heard:225"}));
}

TEST_F(PlayerTest, AnEnemyIsKnownOnceItStandsOnATileTheOwnUnitsSee) {
  setActive(red);
  // Sight 2 from (1, 1) covers (2, 2) but reaches neither (7, 7) nor (8, 8), the other tiles the
  // raider will stand on.
  Unit* scout = addSeeingUnit(red, 1, 1, 2);
  send(UnitMessage(kMsgUnitCreated, scout));
  Unit* raider = addUnit(blue, 7, 7);
  send(UnitMessage(kMsgUnitCreated, raider));
  EXPECT_FALSE(red->isKnownUnit(raider));
  EXPECT_TRUE(raider->isHidden()) << "out of sight, it is hidden by the fog";

  log.clear();
  moveUnit(raider, 2, 2);
  // The raider was hidden at (7, 7), so the fog flag is cleared by hand before its move is
  // reported.
  raider->setHiddenByFog(false, 0.0f);
  send(UnitBoolMessage(kMsgMovedOneTile, 0, 0, raider, false));
  EXPECT_TRUE(red->isKnownUnit(raider));
  EXPECT_EQ(log, (Log{"heard:29"})) << "the scout announces it once";
  // The same tile reported again: the raider is already known, so no second 29 follows.
  send(UnitBoolMessage(kMsgMovedOneTile, 0, 0, raider, false));
  EXPECT_EQ(log.size(), 1u);

  moveUnit(raider, 8, 8);
  send(UnitBoolMessage(kMsgMovedOneTile, 0, 0, raider, false));
  EXPECT_FALSE(red->isKnownUnit(raider));

  // An attacker out of sight becomes known to the side it attacks.
  log.clear();
  send(UnitInteractionMessage(kMsgUnitAttacks, raider, scout, 0));
  EXPECT_FALSE(red->isKnownUnit(raider)) << "an attacker without health is not learnt";
  // Both units get 10 in stat 0 and resource 0, then the same attack is sent again. The raider
  // still stands at (8, 8), so the attack alone makes it known.
  raider->setStat(0, 10);
  raider->storeResource(0, 10);
  scout->setStat(0, 10);
  scout->storeResource(0, 10);
  send(UnitInteractionMessage(kMsgUnitAttacks, raider, scout, 0));
  EXPECT_TRUE(red->isKnownUnit(raider));
  EXPECT_EQ(log, (Log{"heard:29"}));
}

TEST_F(PlayerTest, TheOpponentVisibilityIsAnnouncedWhenItChanges) {
  // SetUp does not register this type, which is the 96 expected in the log.
  bus->addReceiver(&recorder, kMsgOpponentVisibilityChanged, 1000);
  Unit* raider = addUnit(blue, 5, 5);
  log.clear();
  red->updateOpponentVisibility();
  EXPECT_TRUE(red->isOpponentVisible());
  EXPECT_EQ(log, (Log{"heard:96"}));
  red->updateOpponentVisibility();
  EXPECT_EQ(log.size(), 1u);
  // The raider is the only opposing unit, so hiding it turns the answer to false and adds the
  // second log entry.
  raider->setHiddenByFog(true, 0.0f);
  red->updateOpponentVisibility();
  EXPECT_FALSE(red->isOpponentVisible());
  EXPECT_EQ(log.size(), 2u);

  levelStores().factions["green"].id = "green";
  // Entered on green's side only, so the argument order matters: green towards red finds 2 and
  // gives false, red towards green finds no entry and gives true.
  levelStores().factions["green"].relations["red"] = 2;
  Player* green = addPlayer("green", true);
  Player* alsoRed = addPlayer("red", true);
  EXPECT_TRUE(Player::hasFactionRelation1(red, blue));
  EXPECT_FALSE(Player::hasFactionRelation1(red, alsoRed));
  EXPECT_FALSE(Player::hasFactionRelation1(green, red));
  EXPECT_TRUE(Player::hasFactionRelation1(red, green)) << "red lists no relation towards green";
  EXPECT_EQ(Player::getSecondPlayer(), blue);
}

TEST_F(PlayerTest, TheViewOfTheMapIsKeptFromTurnEndToTurnStart) {
  setActive(red);
  map->setPosition(-40.0f, 25.0f);
  map->setScale(1.5f);
  send(PlayerMessage(kMsgEndTurnRequested, 0, 0, red));
  EXPECT_FLOAT_EQ(red->getCameraX(), -40.0f);
  EXPECT_FLOAT_EQ(red->getCameraZoom(), 1.5f);
  // The view is moved away from the stored values; otherwise the checks after the turn start would
  // pass without any restoring.
  map->setPosition(0.0f, 0.0f);
  map->setScale(1.0f);
  send(PlayerMessage(kMsgTurnStarted, 0, 0, red));
  EXPECT_FLOAT_EQ(map->getPositionX(), -40.0f);
  EXPECT_FLOAT_EQ(map->getPositionY(), 25.0f);
  EXPECT_FLOAT_EQ(map->getScale(), 1.5f);
}

TEST_F(PlayerTest, AChunkCarriesTheBaseFieldsTheInventoryAndTheThreatMap) {
  // Differs from "Bandits", so a load that wrongly took the profile's name would show.
  PlayerProfile::getInstance()->setPlayerName("Profile name");
  NeutralPlayer* neutral = NeutralPlayer::create("red", "Bandits");
  // Keeps neutral alive up to the release at the end, past the comparison of the influence
  // counters.
  neutral->retain();
  neutral->getSavedStringsA() = {"alpha", "beta"};
  neutral->setAutoBeginTurn(false);
  neutral->getInventory()->setCount(kItemGold, 77);
  send(PlayerMessage(kMsgReplayFinished, 0, 0, red));
  DataChunk* chunk = neutral->save();
  EXPECT_EQ(chunk->getType(), kNeutralPlayerChunk);
  ASSERT_EQ(chunk->getChildCount(), 2u);
  EXPECT_EQ((*chunk->childrenBegin())->getType(), kInventoryChunk);
  DataChunk* influence = *(chunk->childrenBegin() + 1);
  EXPECT_EQ(influence->getType(), kComponentStatesChunk);
  EXPECT_EQ(influence->getChildCount(), 1u);

  // Reading moves the stream on, so these calls must follow the order of the saved fields: name,
  // faction, three floats, two integers, then each string list as a count followed by its strings.
  // The second list is empty and is just a count of 0.
  DataChunkInputStream& in = *chunk->getInputStream();
  EXPECT_EQ(in.readString(), "Bandits");
  EXPECT_EQ(in.readString(), "red");
  for (int i = 0; i < 3; ++i) in.readFloat();
  EXPECT_EQ(in.readInt(), 0) << "auto begin";
  EXPECT_EQ(in.readInt(), 0);
  EXPECT_EQ(in.readInt(), 2);
  EXPECT_EQ(in.readString(), "alpha");
  EXPECT_EQ(in.readString(), "beta");
  EXPECT_EQ(in.readInt(), 0);

  NeutralPlayer* loaded = NeutralPlayer::createFromChunk(chunk);
  EXPECT_EQ(loaded->getName(), "Bandits") << "only the person's side takes the profile's name";
  EXPECT_EQ(loaded->getFactionId(), "red");
  EXPECT_EQ(loaded->getSavedStringsA(), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_TRUE(loaded->getSavedStringsB().empty());
  EXPECT_FALSE(loaded->getAutoBeginTurn());
  EXPECT_EQ(loaded->getInventory()->getCount(kItemGold), 77u);
  EXPECT_EQ(loaded->getInfluenceComponent()->getInfluenceMap().getCounter(),
            neutral->getInfluenceComponent()->getInfluenceMap().getCounter());
  EXPECT_TRUE(loaded->isCameraStored());
  neutral->release();
}

TEST_F(PlayerTest, ADamagedChunkLeavesThePlayerAsItWas) {
  NeutralPlayer* source = NeutralPlayer::create("blue", "Bandits");
  source->getSavedStringsA() = {"kept"};
  source->getInventory()->setCount(kItemGold, 5);
  const std::string payload = source->save()->getPayload();
  struct Row {
    const char* name;
    std::string payload;
  };
  // Cuts 16 bytes off the end: the second list's count (4), then the first list's count, the
  // length of "kept" and its 4 characters (4 + 4 + 4). The huge count put in their place has no
  // strings behind it.
  std::string hugeCount = payload.substr(0, payload.size() - 4 - (4 + 4 + 4));
  hugeCount += std::string("\x7f\xff\xff\xff", 4);
  // The cut in the last count is the strictest row: every earlier field is still readable, so a
  // reader that stored fields as it went would already have changed the player.
  const std::vector<Row> rows = {
      {"cut in the middle", payload.substr(0, payload.size() / 2)},
      {"cut in the last count", payload.substr(0, payload.size() - 2)},
      {"a string count the payload cannot hold", hugeCount},
      {"empty", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh target for each row, with values unlike those of the source, so that even a partial
    // read is noticed.
    NeutralPlayer* target = NeutralPlayer::create("red", "Before");
    target->getSavedStringsB() = {"mine"};
    DataChunk* damaged = DataChunk::create(kNeutralPlayerChunk, 0);
    damaged->setPayload(row.payload);
    EXPECT_FALSE(target->readBase(damaged));
    EXPECT_EQ(target->getName(), "Before");
    EXPECT_EQ(target->getFactionId(), "red");
    EXPECT_EQ(target->getSavedStringsB(), (std::vector<std::string>{"mine"}));
  }

  // A damaged inventory is refused alone.
  DataChunk* chunk = DataChunk::create(kNeutralPlayerChunk, 0);
  chunk->setPayload(payload);
  DataChunk* inventory = DataChunk::create(kInventoryChunk, 0);
  // The inventory holds the number 1000 and nothing after it, while the player's own payload is
  // intact. So readBase succeeds, takes "kept", and leaves the gold at 3.
  inventory->getOutputStream()->writeInt(1000);
  chunk->addChild(inventory);
  NeutralPlayer* target = NeutralPlayer::create("red", "Before");
  target->getInventory()->setCount(kItemGold, 3);
  EXPECT_TRUE(target->readBase(chunk));
  EXPECT_EQ(target->getSavedStringsA(), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(target->getInventory()->getCount(kItemGold), 3u);
}

}  // namespace
}  // namespace vorrak::test
