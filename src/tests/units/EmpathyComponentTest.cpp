/*
 * Checks how a unit's empathy component gathers affinity and hostility towards other units, as
 * numbers that fade at turn starts and grow through damage, healing, taunts and engagements. The
 * fixture seats two units on either side; a test feeds them unit tasks, dispatched messages or a
 * hand-written data chunk and then reads the component back. A hit told to one unit is remembered
 * by units on both sides. The table holds the raw sums by actor id, while values and shares also
 * follow a taunt's focus, so the choice of accessor matters in the expectations.
 */
#include <vector>

#include "../core/BattleTestSupport.h"
#include "battle/GameMessages.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "units/EmpathyComponent.h"
#include "units/EmpathyMessage.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitSaveState.h"
#include "units/UnitTaskData.h"

namespace vorrak::test {
namespace {

/// Red, the human player, with two units; blue, the computer, with two. Every unit remembers.
class EmpathyTest : public BattleTest {
 protected:
  // The order matters: the base fixture first, then the map, then the players, and last the units,
  // which need both a player and a tile.
  void SetUp() override {
    BattleTest::SetUp();
    makeMap(8, 8);
    red = addPlayer("red", false);
    blue = addPlayer("blue", true);
    owner = addRememberingUnit(red, 1, 1);
    ally = addRememberingUnit(red, 2, 1);
    enemy = addRememberingUnit(blue, 5, 5);
    otherEnemy = addRememberingUnit(blue, 6, 5);
  }
  // The component is attached by hand here. A unit that is passed to of() needs one, because of()
  // dereferences the pointer it gets without a check.
  Unit* addRememberingUnit(Player* player, int x, int y) {
    Unit* unit = addUnit(player, x, y);
    unit->addComponent(EmpathyComponent::create(unit));
    return unit;
  }
  static EmpathyComponent& of(Unit* unit) { return *getEmpathyComponent(unit); }
  /// Loads a table of (actor id, affinity, hostility) entries with the state.
  static void load(Unit* unit, const std::vector<std::tuple<int, float, float>>& entries, int state = 1,
                   uint16_t version = 1) {
    DataChunk* states = DataChunk::create(kComponentStatesChunk, 0);
    DataChunk* chunk = DataChunk::create(kEmpathyChunk, version);
    DataChunkOutputStream& out = *chunk->getOutputStream();
    // The count goes first and the entries keep the order they are given in, duplicates included,
    // so a test can hand the reader unsorted or repeated ids.
    out.writeInt(static_cast<int32_t>(entries.size()));
    for (const auto& [id, affinity, hostility] : entries) {
      out.writeInt(id);
      out.writeFloat(affinity);
      out.writeFloat(hostility);
    }
    // The state follows the entries and is left out for version 0, so the state argument has no
    // effect there. No aggressor count is written, and a version 2 record without one is refused,
    // so this helper suits versions 0 and 1.
    if (version != 0) out.writeShort(static_cast<int16_t>(state));
    states->addChild(chunk);
    ASSERT_TRUE(of(unit).readComponentStates(states));
  }
  // The message is usually a temporary that dies at the end of the calling statement, so a
  // receiver must not keep the pointer.
  static void send(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }
  // The task is executed by the target, not by the attacker. Passing OBJECT_TASK_HEALED turns the
  // same record into healing, with the attacker as the healer.
  static void damage(Unit* attacker, Unit* target, int kind, float amount, int task = OBJECT_TASK_DAMAGE_TAKEN) {
    DamageRecord record;
    record.kind = kind;
    record.amount = amount;
    target->executeTask(UnitDamageTaskData(task, attacker, target, record));
  }

  Player* red = nullptr;
  Player* blue = nullptr;
  Unit* owner = nullptr;
  Unit* ally = nullptr;
  Unit* enemy = nullptr;
  Unit* otherEnemy = nullptr;
};

TEST_F(EmpathyTest, TurnStartsFadeTheValuesAndRememberTheUnitsInView) {
  load(owner, {{enemy->getActorId(), 0.0f, 100.0f}});
  for (int turn = 0; turn < 2; ++turn) send(PlayerMessage(kMsgTurnStarted, 0, 0, red));
  const float seed = 25.0f;
  // The fade to 35 percent comes before the seed is added: 100 becomes 60 after the first turn
  // start and 46 after the second. Adding the seed first would give a different number.
  EXPECT_FLOAT_EQ(of(owner).getValues(enemy).hostility, (100.0f * 0.35f + seed) * 0.35f + seed);
  EXPECT_FLOAT_EQ(of(owner).getValues(ally).affinity, seed * 0.35f + seed);
  EXPECT_FLOAT_EQ(of(owner).getValues(owner).affinity, seed * 0.35f + seed);
  // The total is the sum over both blue units: 46 for the enemy and 33.75 for the other one, which
  // started from nothing, together 79.75.
  EXPECT_FLOAT_EQ(of(owner).getTotalHostility(), 2 * seed * 0.35f + 2 * seed + 100.0f * 0.35f * 0.35f);

  // Another player's turn start changes nothing; a unit hidden in the fog is not remembered
  // unless known already or the unit is alerted.
  const float before = of(owner).getTotalHostility();
  send(PlayerMessage(kMsgTurnStarted, 0, 0, blue));
  EXPECT_FLOAT_EQ(of(owner).getTotalHostility(), before);
  Unit* lurker = addRememberingUnit(blue, 7, 7);
  lurker->setHiddenByFog(true, 0.0f);
  send(PlayerMessage(kMsgTurnStarted, 0, 0, red));
  EXPECT_FALSE(of(owner).isKnown(lurker));
  // The same turn start that skipped the hidden lurker before now adds it. It was not in the
  // table, so there is nothing to fade and it gets the bare seed of 25.
  of(owner).setState(EmpathyComponent::kAlerted);
  send(PlayerMessage(kMsgTurnStarted, 0, 0, red));
  EXPECT_FLOAT_EQ(of(owner).getValues(lurker).hostility, seed);
}

TEST_F(EmpathyTest, DamageIsRememberedByTheVictimItsSideAndTheAttackersSide) {
  // Everyone involved is in view of everyone: each side knows the other's units.
  red->addKnownUnit(enemy);
  blue->addKnownUnit(owner);
  damage(enemy, owner, 0, 30.0f);
  // The victim counts the full 30 as hostility. Its friend counts half, 15, and the attacker's
  // side counts the same half as affinity, the attacker towards itself included.
  EXPECT_FLOAT_EQ(of(owner).getValues(enemy).hostility, 30.0f);
  EXPECT_FLOAT_EQ(of(ally).getValues(enemy).hostility, 15.0f);
  EXPECT_FLOAT_EQ(of(otherEnemy).getValues(enemy).affinity, 15.0f);
  EXPECT_FLOAT_EQ(of(otherEnemy).getValues(enemy).hostility, 0.0f);
  EXPECT_FLOAT_EQ(of(enemy).getValues(enemy).affinity, 15.0f);
  EXPECT_TRUE(of(owner).isEngaged());
  EXPECT_FALSE(of(ally).isEngaged());

  // Action points weigh ten times; healing turns into affinity for the owner's side.
  damage(enemy, ally, 1, 30.0f);
  // The 15 from the first hit stay and 30 * 10 are added, which gives 315. The owner is a friend
  // of this victim and takes half of the 300, which shows up as the 150 in its total below.
  EXPECT_FLOAT_EQ(of(ally).getValues(enemy).hostility, 15.0f + 300.0f);
  damage(ally, owner, 0, 8.0f, OBJECT_TASK_HEALED);
  EXPECT_FLOAT_EQ(of(owner).getValues(ally).affinity, 8.0f);
  // Blue has not been told of the ally, but it knows the owner, and that is enough for the healer
  // to be remembered. Healing an enemy counts in full, so this is 8 and not 4.
  EXPECT_FLOAT_EQ(of(otherEnemy).getValues(ally).hostility, 8.0f) << "blue knows whom the healer healed";
  EXPECT_FLOAT_EQ(of(owner).getTotalHostility(), 30.0f + 150.0f);

  // A computer unit that is hit also remembers the attacker from its engagement.
  blue->addKnownUnit(ally);
  damage(ally, enemy, 0, 20.0f);
  // The sum is 38: 8 left from the healing, 20 for being hit and 10 for the engagement.
  EXPECT_FLOAT_EQ(of(enemy).getValues(ally).hostility, 8.0f + 20.0f + 10.0f);
}

TEST_F(EmpathyTest, WeightsOfEachChangeByRelation) {
  red->addKnownUnit(enemy);
  struct Row {
    const char* name;
    Unit* source;
    Unit* target;
    int kind;
    // The message below carries an amount of 10, so the change reads directly as a weight: 10 is
    // full, 5 is half and 0 is none.
    EmpathyComponent::Values change;
  };
  const std::vector<Row> rows = {
      {"damage to the owner", enemy, owner, EmpathyMessage::kDamage, {0, 10}},
      {"damage to a friend", enemy, ally, EmpathyMessage::kDamage, {0, 5}},
      {"damage to an enemy", ally, enemy, EmpathyMessage::kDamage, {5, 0}},
      {"healing of the owner", ally, owner, EmpathyMessage::kHealing, {10, 0}},
      {"healing of a friend", ally, ally, EmpathyMessage::kHealing, {5, 0}},
      {"healing of an enemy", enemy, enemy, EmpathyMessage::kHealing, {0, 10}},
      {"taunt of the owner by an enemy", enemy, owner, EmpathyMessage::kTaunt, {0, 10}},
      {"taunt of the owner by a friend", ally, owner, EmpathyMessage::kTaunt, {0, 0}},
      {"taunt of a friend", enemy, ally, EmpathyMessage::kTaunt, {0, 0}},
      {"an unknown kind", enemy, owner, 3, {0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Loading an empty table for each row keeps the changes from adding up from one row to the
    // next.
    load(owner, {});
    send(EmpathyMessage(kMsgEmpathy, row.source, row.target, row.kind, false, 10.0f));
    EXPECT_TRUE(of(owner).isKnown(row.source)) << "the source enters the table";
    // The raw table is read here. A source with a change of {0, 0} still needs an entry, since
    // at() fails for an id that is not there.
    EXPECT_FLOAT_EQ(of(owner).getTable().at(row.source->getActorId()).affinity, row.change.affinity);
    EXPECT_FLOAT_EQ(of(owner).getTable().at(row.source->getActorId()).hostility, row.change.hostility);
  }
  // Units the owner's side neither owns nor knows are not remembered.
  load(owner, {});
  // The same unit is source and target, so neither end of the message is one that red owns or
  // knows.
  send(EmpathyMessage(kMsgEmpathy, otherEnemy, otherEnemy, EmpathyMessage::kDamage, false, 10.0f));
  EXPECT_TRUE(of(owner).getTable().empty());
}

TEST_F(EmpathyTest, AReplacingTauntFocusesHostilityUntilTheTurnEndsOrTheTaunterDies) {
  load(owner, {{enemy->getActorId(), 0.0f, 40.0f}, {otherEnemy->getActorId(), 0.0f, 10.0f}});
  EXPECT_FLOAT_EQ(of(owner).getMaxValues().hostility, 40.0f);
  red->addKnownUnit(otherEnemy);
  // The taunt is worth 40 * 1.5 = 60. As a replacing one it overwrites the stored 10 instead of
  // raising it to 70, and the total becomes 40 + 60 = 100.
  send(EmpathyMessage(kMsgEmpathy, otherEnemy, owner, EmpathyMessage::kTaunt, true,
                      of(owner).getMaxValues().hostility * 1.5f));
  EXPECT_FLOAT_EQ(of(owner).getTable().at(otherEnemy->getActorId()).hostility, 60.0f);
  EXPECT_FLOAT_EQ(of(owner).getTotalHostility(), 100.0f);
  EXPECT_TRUE(of(owner).hasLivingAggressor());
  // While the focus lasts the taunter is given the whole total of 100 and the other enemy reads as
  // 0, although the table still holds 60 and 40.
  EXPECT_FLOAT_EQ(of(owner).getValues(otherEnemy).hostility, 100.0f);
  EXPECT_FLOAT_EQ(of(owner).getValues(enemy).hostility, 0.0f);
  EXPECT_FLOAT_EQ(of(owner).getShares(otherEnemy).hostility, 1.0f);
  // A save made before the owner's turn ends keeps the focus.
  Unit* restored = addRememberingUnit(red, 3, 3);
  // The owner's chunk is hung under a fresh states chunk, because readComponentStates looks for
  // its record among the children.
  DataChunk* states = DataChunk::create(kComponentStatesChunk, 0);
  states->addChild(of(owner).toDataChunk());
  ASSERT_TRUE(of(restored).readComponentStates(states));
  EXPECT_FLOAT_EQ(of(restored).getShares(otherEnemy).hostility, 1.0f);
  EXPECT_FLOAT_EQ(of(restored).getShares(enemy).hostility, 0.0f);

  // State 0 makes the taunter count as dead. That suspends the focus without erasing it: back in
  // state 1, the unit is a living aggressor again with no new taunt.
  otherEnemy->setState(0);
  EXPECT_FALSE(of(owner).hasLivingAggressor());
  EXPECT_FLOAT_EQ(of(owner).getValues(enemy).hostility, 40.0f);
  otherEnemy->setState(1);
  send(PlayerMessage(kMsgTurnEnded, 0, 0, blue));
  EXPECT_TRUE(of(owner).hasLivingAggressor()) << "only the owner's turn end clears the focus";
  send(PlayerMessage(kMsgTurnEnded, 0, 0, red));
  EXPECT_FALSE(of(owner).hasLivingAggressor());
  // With the focus gone the share comes from the table again: 40 of 100.
  EXPECT_FLOAT_EQ(of(owner).getShares(enemy).hostility, 0.4f);
}

TEST_F(EmpathyTest, EngagingAndForgetting) {
  EXPECT_EQ(of(enemy).getState(), EmpathyComponent::kIdle);
  // A hostile unit spotted engages; only a computer player's unit remembers it for that.
  enemy->executeTask(UnitInteractionTaskData(OBJECT_TASK_UNIT_SPOTTED, enemy, owner));
  EXPECT_EQ(of(enemy).getState(), EmpathyComponent::kEngaged);
  EXPECT_FLOAT_EQ(of(enemy).getValues(owner).hostility, 10.0f);
  owner->executeTask(UnitInteractionTaskData(OBJECT_TASK_UNIT_SPOTTED, owner, enemy));
  EXPECT_TRUE(of(owner).isEngaged());
  EXPECT_FALSE(of(owner).isKnown(enemy));
  otherEnemy->executeTask(UnitInteractionTaskData(OBJECT_TASK_UNIT_SPOTTED, otherEnemy, enemy));
  EXPECT_FALSE(of(otherEnemy).isEngaged()) << "a friend does not engage";

  // A hostile unit stepping onto a tile the unit observes engages it.
  tile(2, 1)->setSpotter(otherEnemy, true);
  // The ally already stands on (2, 1), so the message alone is enough to play the step; the
  // spotter mark set above makes that tile one the other enemy observes.
  send(UnitBoolMessage(kMsgMovedOneTile, 0, 0, ally, false));
  EXPECT_TRUE(of(otherEnemy).isEngaged());
  EXPECT_FLOAT_EQ(of(otherEnemy).getValues(ally).hostility, 10.0f);
  tile(2, 1)->setSpotter(otherEnemy, false);

  // A unit removed from the game is forgotten and the totals follow.
  send(UnitMessage(kMsgUnitWithdrawn, owner));
  // The enemy held the owner as its one source of hostility, 10 from the spotting. Without it the
  // total is 0, and a share must then come out as 0 instead of a division by zero.
  EXPECT_FALSE(of(enemy).isKnown(owner));
  EXPECT_FLOAT_EQ(of(enemy).getTotalHostility(), 0.0f);
  EXPECT_FLOAT_EQ(of(enemy).getShares(owner).hostility, 0.0f);
}

TEST_F(EmpathyTest, TheTableIsSavedInActorOrderAndRefusedWhenDamaged) {
  load(owner, {{9, 1.0f, 2.0f}, {4, 3.0f, 4.0f}, {9, 7.0f, 7.0f}}, EmpathyComponent::kAlerted);
  EXPECT_EQ(of(owner).getTable().size(), 2u);
  EXPECT_FLOAT_EQ(of(owner).getTable().at(9).affinity, 1.0f) << "the first entry of an id wins";
  // The kept entries add up to 2 + 4. If the later entry for id 9 won, the sum would be 11, and if
  // both counted it would be 13.
  EXPECT_FLOAT_EQ(of(owner).getTotalHostility(), 6.0f);
  DataChunk* saved = of(owner).toDataChunk();
  EXPECT_EQ(saved->getType(), kEmpathyChunk);
  EXPECT_EQ(saved->getVersion(), 2);
  // The stream is read front to back, so the reads must follow the layout exactly: count, entries
  // by rising id, the state as a short, then the aggressor count.
  DataChunkInputStream& in = *saved->getInputStream();
  EXPECT_EQ(in.readInt(), 2);
  EXPECT_EQ(in.readInt(), 4);
  in.readFloat();
  in.readFloat();
  EXPECT_EQ(in.readInt(), 9);
  in.readFloat();
  in.readFloat();
  EXPECT_EQ(in.readShort(), EmpathyComponent::kAlerted);
  EXPECT_EQ(in.readInt(), 0) << "no aggressors";

  // Version 0 has no state: the current one stays.
  load(owner, {{1, 1.0f, 1.0f}}, 0, 0);
  // The 0 passed to load is not written in this version, so the alerted state from the first load
  // is still there.
  EXPECT_EQ(of(owner).getState(), EmpathyComponent::kAlerted);
  EXPECT_EQ(of(owner).getTable().size(), 1u);

  // A count the payload cannot hold, or a cut entry, changes nothing.
  for (const int32_t count : {-1, 2, 1 << 30}) {
    SCOPED_TRACE(count);
    DataChunk* states = DataChunk::create(kComponentStatesChunk, 0);
    DataChunk* chunk = DataChunk::create(kEmpathyChunk, 1);
    // The payload holds a single int after the count, while an entry takes 12 bytes. The count 1
    // << 30 also guards the size check: times 12 it wraps to 0 in 32 bits and would seem to fit.
    chunk->getOutputStream()->writeInt(count);
    chunk->getOutputStream()->writeInt(5);
    states->addChild(chunk);
    EXPECT_FALSE(of(owner).readComponentStates(states));
    EXPECT_EQ(of(owner).getTable().size(), 1u);
  }
  // Nor does a version 2 record whose aggressors are cut or missing.
  for (const int32_t aggressors : {-1, 2, -2}) {
    SCOPED_TRACE(aggressors);
    DataChunk* states = DataChunk::create(kComponentStatesChunk, 0);
    DataChunk* chunk = DataChunk::create(kEmpathyChunk, 2);
    DataChunkOutputStream& out = *chunk->getOutputStream();
    out.writeInt(0);
    out.writeShort(0);
    // The value -2 stands for leaving the count out, so the 5 that follows is read as the count
    // with nothing behind it. With 2, the 5 is one aggressor id and the second is cut off.
    if (aggressors != -2) out.writeInt(aggressors);
    out.writeInt(5);
    states->addChild(chunk);
    EXPECT_FALSE(of(owner).readComponentStates(states));
    EXPECT_EQ(of(owner).getTable().size(), 1u);
  }
  // Without a chunk the table is emptied.
  EXPECT_TRUE(of(owner).readComponentStates(DataChunk::create(kComponentStatesChunk, 0)));
  // A states chunk without an empathy record is valid input, unlike a damaged record: the read
  // succeeds and clears what was there.
  EXPECT_TRUE(of(owner).getTable().empty());
}

TEST_F(EmpathyTest, TheTableTravelsWithTheUnitsSaveStateAndGivesTheSameSharesBack) {
  // Fades and odd amounts, so that sums kept along the way would drift from the table's sums.
  for (const float amount : {0.1f, 7.3f, 0.35f, 1234.567f, 0.003f}) {
    // The owner takes the first hit in full and half of the one on its friend, so both enemies end
    // up in its table with uneven fractions.
    damage(enemy, owner, 0, amount);
    damage(otherEnemy, ally, 0, amount * 3.0f);
    send(PlayerMessage(kMsgTurnStarted, 0, 0, red));
  }
  UnitSaveState state = owner->getSaveState();
  ASSERT_NE(state.componentChunk, nullptr);
  ASSERT_NE(state.componentChunk->getChild(kEmpathyChunk), nullptr) << "the unit's record carries its empathy";

  Unit* restored = addRememberingUnit(red, 3, 3);
  // The load goes through the unit's own task, so the path from the unit's record down to the
  // component is covered, not just the component's reader.
  restored->executeTask(UnitStorageTaskData(OBJECT_TASK_LOAD, &state));
  EXPECT_EQ(of(restored).getTable().size(), of(owner).getTable().size());
  // Bit for bit: the computer's ratings and the influence grids divide by these totals.
  EXPECT_EQ(of(restored).getTotalAffinity(), of(owner).getTotalAffinity());
  EXPECT_EQ(of(restored).getTotalHostility(), of(owner).getTotalHostility());
  for (Unit* unit : {owner, ally, enemy, otherEnemy}) {
    EXPECT_EQ(of(restored).getShares(unit).affinity, of(owner).getShares(unit).affinity);
    EXPECT_EQ(of(restored).getShares(unit).hostility, of(owner).getShares(unit).hostility);
  }
}

}  // namespace
}  // namespace vorrak::test
