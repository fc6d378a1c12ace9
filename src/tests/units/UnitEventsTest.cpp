/*
 * Checks how units answer messages on the bus: the turn cycle, removal, movement, finished casts,
 * talk requests, tooltips and the start of battle. Units join the bus through listeningUnit or
 * register themselves, a test sends a message, and the outcome is read from the unit's state, from
 * recorded tasks or from logged messages. Sent messages are handled before send returns, while
 * posted ones wait for the bus's update, and the removal test depends on that difference.
 */
#include "UnitTestSupport.h"
#include "core/Context.h"
#include "map/HexTile.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

/// Units that listen to the bus, on a small map, owned by a human and a computer player.
class UnitEventsTest : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    makeMap(6, 6);
    human = makePlayer("human");
    computer = makePlayer("computer");
    // Being in this set is what marks the player as a computer; the replayed turn start below
    // relies on it.
    services.aiPlayers.insert(computer);
  }
  Unit* listeningUnit(Player* owner) {
    Unit* unit = makeOwnedUnit(0, owner);
    unit->registerForMessages();
    return unit;
  }
  // Dispatch is immediate, so a temporary message on the caller's stack lives long enough and its
  // effects can be checked on the next line.
  void send(const Message& message) { bus->dispatch(&message); }

  Player* human = nullptr;
  Player* computer = nullptr;
};

// Each row sends the same turn start twice, first with the tile seen and then with it hidden. Only
// the owner's turn with value -1 takes the lifetime from 3 to 2; with 0 or 1, or for the other
// player, it stays 3.
TEST_F(UnitEventsTest, ATurnStartHidesUnitsUnderTheFogAndShortensTheOwnersLifetimes) {
  struct Row {
    const char* name;
    int value1;
    bool ownTurn;
    int lifetime;
  };
  const Row rows[] = {
      {"a regular turn of the owner", -1, true, 2},
      {"the battle's first turn", 0, true, 3},
      {"value 1", 1, true, 3},
      {"another player's turn", -1, false, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Unit* unit = listeningUnit(human);
    unit->setLifetime(3);
    unit->setTilePosition(2, 2);
    map->getTile(2, 2)->changeVisibility(false, false);  // seen
    send(PlayerMessage(kMsgTurnStarted, row.value1, 0, row.ownTurn ? human : computer));
    EXPECT_FALSE(unit->isHiddenByFog());
    // Checked before the second send, because that one is a further turn start for the same unit.
    EXPECT_EQ(unit->getLifetime(), row.lifetime);
    map->getTile(2, 2)->changeVisibility(true, false);  // hidden again: the fog test runs always
    send(PlayerMessage(kMsgTurnStarted, row.value1, 0, row.ownTurn ? human : computer));
    EXPECT_TRUE(unit->isHiddenByFog());
    // Ends the unit's listening, so that the next row's messages reach only that row's unit.
    unit->teardown();
  }
}

// Follows one human turn from its end to the next start, with a computer's unit beside it as a
// control. The human's unit goes from resource 7 to 0, from 0 action points back to 2, and from
// cooldown 2 to 1.
TEST_F(UnitEventsTest, TheTurnCycleRefreshesDropsMovementAndCountsCooldownsDown) {
  Unit* unit = listeningUnit(human);
  Unit* computers = listeningUnit(computer);
  Log tasks;
  TaskRecorder::attach(unit, &tasks, {OBJECT_TASK_DESELECTED, OBJECT_TASK_HIDE_WARNING, OBJECT_TASK_TAP});
  auto* cooldowns = static_cast<FakeCooldowns*>(unit->getCooldownHandler());
  cooldowns->setCooldown(ability(0), 2);
  // The selection sits on the shared blackboard, so the test clears it again at its end instead of
  // leaving a pointer to this unit.
  Utility::getBlackboard()->setObject(kKeyActiveSelection, unit);
  unit->setResource(5, 7, nullptr);
  unit->spendAP(2);
  computers->spendAP(2);

  send(Message(kMsgQueuedUnitsHandling, 1));
  send(PlayerMessage(kMsgTurnEnded, 0, 0, human));
  EXPECT_EQ(unit->getResource(5), 0);
  // Deselected by its own turn end and by the map's.
  EXPECT_EQ(tasks, (Log{"task 6 0 0", "task 30 0 0", "task 30 0 0", "task 90 0 0"}));

  send(PlayerMessage(kMsgTurnStartPassEnd, 1, 0, human));  // value 1: nothing
  EXPECT_EQ(unit->getAP(), 0);
  send(PlayerMessage(kMsgTurnStartPassEnd, 0, 0, human));
  EXPECT_EQ(unit->getAP(), 2);
  EXPECT_EQ(cooldowns->getCooldown(ability(0)), 1);
  EXPECT_EQ(computers->getAP(), 0);  // not its owner's turn

  // A replayed turn start refreshes the computer's units only.
  send(TwoPlayerMessage(kMsgReplayTurn, 0, 0, human, computer));
  // These points were spent before the human's turn and stayed at 0 through the human's turn
  // start, so the 2 comes from the replay message alone.
  EXPECT_EQ(computers->getAP(), 2);
  Utility::getBlackboard()->setObject(kKeyActiveSelection, nullptr);
}

// Removal has two stages. The tiles forget the unit while the message is being handled, but the
// unit stays on the bus until the posted message arrives with the next update.
TEST_F(UnitEventsTest, ARemovedUnitLeavesItsTilesAtOnceAndTearsDownAFrameLater) {
  Unit* unit = listeningUnit(human);
  Unit* other = listeningUnit(human);
  gx::GxArray* sight = gx::GxArray::create();
  for (int x = 0; x < 3; ++x) {
    // Sight is recorded on both sides: each tile names the unit as its spotter, and the unit's
    // context lists the tiles.
    map->getTile(x, 0)->setSpotter(unit, true);
    sight->addObject(map->getTile(x, 0));
  }
  unit->getContext()->setObject(kKeyUnitSightRange, sight);
  UnitMessageLog messages(bus, {kMsgSightReleased, kMsgTurnEnded});
  send(UnitMessage(kMsgUnitRemoved, unit));
  for (int x = 0; x < 3; ++x) EXPECT_FALSE(map->getTile(x, 0)->isSpottedBy(unit));
  EXPECT_TRUE(messages.entries.empty());  // 112 is posted
  unit->setResource(5, 3, nullptr);
  send(PlayerMessage(kMsgTurnEnded, 0, 0, human));
  EXPECT_EQ(unit->getResource(5), 0);  // still listening

  bus->update(0.0f);  // the next frame's delivery
  // 11 is the turn end sent above. It comes before 112 although the removal was sent earlier,
  // because 112 waited for the update.
  EXPECT_EQ(messages.entries, (Log{"11 0", "112 0"}));
  unit->setResource(5, 3, nullptr);
  other->setResource(5, 3, nullptr);
  send(PlayerMessage(kMsgTurnEnded, 0, 0, human));
  EXPECT_EQ(unit->getResource(5), 3);  // torn down
  // The second unit shows that the turn end was really delivered, so the 3 kept by the first one
  // means that it no longer listens.
  EXPECT_EQ(other->getResource(5), 0);
}

TEST_F(UnitEventsTest, AMoveOntoAWatchedTileAsksTheWatchersProcsWhichMayStopTheMover) {
  makeBuffs(1);
  // A reference into the store, and proc.owner keeps the same address, so the buffs must not be
  // resized from here on.
  BuffData& ambush = levelStores().buffs[0];
  Proc proc;
  proc.data.trigger = 2;
  // With all three sides on, the side filter cannot be what keeps the watcher's own move quiet at
  // the end of the test.
  proc.data.onAlly = proc.data.onEnemy = proc.data.onSelf = true;
  proc.data.keepAlive = true;
  proc.data.executions = AbilityFormula("0");
  proc.owner = &ambush;
  ambush.procs.push_back(proc);
  Unit* watcher = listeningUnit(human);
  Unit* mover = listeningUnit(computer);
  watcher->addBuff(nullptr, AbilityCastingInfo(nullptr, AbilityProgress()), &ambush);
  Log moverTasks;
  TaskRecorder::attach(mover, &moverTasks, {OBJECT_TASK_STOP_MOVEMENT});
  Log watcherTasks;
  TaskRecorder::attach(watcher, &watcherTasks, {OBJECT_TASK_STOP_MOVEMENT});
  // The one watched tile. The mover's first stop at (2, 3) lies next to it and must trigger
  // nothing.
  map->getTile(3, 3)->setSpotter(watcher, true);

  mover->setTilePosition(2, 3);  // not watched
  send(UnitBoolMessage(kMsgMovedOneTile, 0, 0, mover, false));
  EXPECT_TRUE(moverTasks.empty());
  mover->setTilePosition(3, 3);
  send(UnitBoolMessage(kMsgMovedOneTile, 0, 0, mover, false));
  EXPECT_EQ(moverTasks, (Log{"task 61 0 0"}));
  // The watcher's own move onto its watched tile triggers nothing.
  watcher->setTilePosition(3, 3);
  send(UnitBoolMessage(kMsgMovedOneTile, 0, 0, watcher, false));
  EXPECT_TRUE(watcherTasks.empty());
  // Still the one task from before: the watcher's move does not stop the mover, who stands on the
  // same tile, a second time.
  EXPECT_EQ(moverTasks.size(), 1u);
}

// Tells a finished cast's two effects apart. The caster's cooldown is set for a triggered cast
// too, while the cast procs of all units answer only a chosen one.
TEST_F(UnitEventsTest, AFinishedCastSetsTheCastersCooldownAndAsksEveryUnitsCastProcs) {
  levelStores().abilities[1].cooldown = AbilityFormula("3");
  makeBuffs(1);
  BuffData& echo = levelStores().buffs[0];
  Proc proc;
  proc.data.trigger = 1;
  proc.data.onAlly = proc.data.onSelf = true;
  proc.data.keepAlive = true;  // reports 4 whenever it matches
  proc.data.executions = AbilityFormula("1");
  proc.owner = &echo;
  echo.procs.push_back(proc);
  Unit* caster = listeningUnit(human);
  Unit* bystander = listeningUnit(human);
  // Both units carry a buff from the same data, and an emptied buff list later shows that a unit's
  // proc has answered.
  for (Unit* unit : {caster, bystander}) unit->addBuff(nullptr, AbilityCastingInfo(nullptr, AbilityProgress()), &echo);
  auto* cooldowns = static_cast<FakeCooldowns*>(caster->getCooldownHandler());

  auto cast = [&](uint8_t kind) {
    auto info = std::make_shared<AbilityTargetInfo>(
        AbilityCastingInfo(ability(1), AbilityProgress("B"), Coordinate{1, 1}, kind, 0), 1);
    // The bystander is the target, which makes its cooldown of 0 below meaningful: only the caster
    // pays.
    info->targets.push_back({0, bystander});
    send(AbilityTargetMessage(kMsgAbilityEnded, caster, info));
  };
  cast(kCastTriggered);  // a proc's cast: cooldown, but no cast procs
  EXPECT_EQ(cooldowns->getCooldown(ability(1)), 3);
  // The buff is still there, so the triggered cast asked no procs.
  EXPECT_EQ(caster->getBuffs().size(), 1u);
  EXPECT_EQ(static_cast<FakeCooldowns*>(bystander->getCooldownHandler())->getCooldown(ability(1)), 0);
  cast(kCastChosen);  // a player's cast: both units' procs answer and consume their buffs
  EXPECT_TRUE(caster->getBuffs().empty());
  EXPECT_TRUE(bystander->getBuffs().empty());
}

// Two units share a name on purpose, which shows that requests go by name and not by unit.
TEST_F(UnitEventsTest, TalkRequestsAndTooltipsMatchTheUnitByName) {
  Unit* hilda = listeningUnit(human);
  Unit* twin = listeningUnit(human);
  Unit* bob = listeningUnit(human);
  hilda->setName("Hilda");
  twin->setName("Hilda");
  bob->setName("Bob");
  UnitMessageLog messages(bus, {kMsgUnitWantsToTalk});
  send(CustomValueMessage<std::string>(kMsgUnitTalkRequest, std::string("Hilda")));
  // The repeated request finds both flags on already, so there are two announcements in all and
  // not four.
  send(CustomValueMessage<std::string>(kMsgUnitTalkRequest, std::string("Hilda")));
  EXPECT_TRUE(hilda->wantsToTalk());
  EXPECT_TRUE(twin->wantsToTalk());
  EXPECT_FALSE(bob->wantsToTalk());
  EXPECT_EQ(messages.entries.size(), 2u);  // once per unit, when the flag turns on
  // Naming the twin clears both flags, since the message's unit is matched by its name too.
  send(UnitMessage(kMsgConversationTaken, twin));
  EXPECT_FALSE(hilda->wantsToTalk());
  EXPECT_FALSE(twin->wantsToTalk());
  EXPECT_EQ(messages.entries.size(), 2u);

  struct Row {
    int kind;
    const char* target;
    const char* text;
  };
  // Bob's name matches one unit and the definition id three, which gives the four log entries
  // below. The third row has a fitting name, so its kind alone rejects it.
  const Row rows[] = {{13, "Bob", "by name"}, {13, "knight", "by definition"}, {12, "Bob", "wrong kind"},
                      {13, "nobody", "no match"}};
  for (const Row& row : rows) {
    CustomTooltipInfo info;
    info.kind = row.kind;
    info.target = row.target;
    info.text = row.text;
    send(CustomValueMessage<CustomTooltipInfo>(kMsgShowCustomTooltip, info));
  }
  // The definition id names all three units.
  EXPECT_EQ(services.effectLog,
            (Log{"tooltip by name", "tooltip by definition", "tooltip by definition", "tooltip by definition"}));
}

TEST_F(UnitEventsTest, BattleStartRunsTheStartTaskAndMovementEndDropsThePath) {
  levelStores().units[0].startTask = true;
  Unit* unit = listeningUnit(human);
  Log tasks;
  TaskRecorder::attach(unit, &tasks, {OBJECT_TASK_PATH_CANCELLED});
  send(Message(kMsgBattleStarted));
  EXPECT_EQ(tasks, (Log{"task 85 0 0"}));
  // An empty path will do, as only the disappearance of the entry is checked.
  unit->getContext()->setObject(kKeyUnitPath, gx::GxArray::create());
  send(UnitMessage(kMsgMovementEnded, unit));
  EXPECT_EQ(unit->getContext()->getObject(kKeyUnitPath), nullptr);
}

// A receiver may destroy another one while the bus is still walking its list. The walk must then
// skip the dead unit and go on to the survivor.
TEST_F(UnitEventsTest, AUnitDestroyedByAnEarlierReceiverIsNotCalledInTheSameWalk) {
  Unit* doomed = new Unit();  // one reference, not autoreleased
  ASSERT_TRUE(doomed->init(false));
  doomed->setDataIndex(0);
  doomed->registerForMessages();
  Unit* survivor = listeningUnit(human);
  Log log;
  RecordingReceiver killer(&log, "killer");
  killer.onEvent = [&doomed](const Message&) {
    // The killer hears the second turn end as well, when the unit is already gone.
    if (!doomed) return;
    doomed->teardown();
    doomed->release();  // the last reference: destroyed inside the walk
    doomed = nullptr;
  };
  // The killer registers after both units, so it is the -1 that makes it the earlier receiver.
  bus->addReceiver(&killer, kMsgTurnEnded, -1);
  survivor->setResource(5, 3, nullptr);
  send(PlayerMessage(kMsgTurnEnded, 0, 0, human));
  EXPECT_EQ(doomed, nullptr);
  // The walk went on past the destroyed unit and reached the one registered after it.
  EXPECT_EQ(survivor->getResource(5), 0);
  send(PlayerMessage(kMsgTurnEnded, 0, 0, human));
  EXPECT_EQ(log.size(), 2u);
  // The killer lives on this stack frame and must leave the bus before the test returns.
  bus->removeReceiver(&killer);
}

}  // namespace
}  // namespace vorrak::test
