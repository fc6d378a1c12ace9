/*
 * Checks how a unit's death plays out over time on a battle map. A kill task starts it at once,
 * and the frames run by the test carry it to its end after a wait given by the impact duration and
 * the animation speed. Tasks and messages are written into one log, so their order relative to
 * each other is tested too. Other cases cover a unit saved by a proc, the tiles of the dead, a
 * skipped wait and a selected unit. The last test concerns the animations built for an attackable
 * unit.
 */
#include <gtest/gtest.h>

#include "../ui/UiTestSupport.h"
#include "UnitTestSupport.h"
#include "animation/GxAnimation.h"
#include "data/BuffEffectData.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/UnitAttackable.h"
#include "units/UnitDeath.h"

namespace vorrak::test {
namespace {

class UnitDeathTest : public UnitBattleTest {
 protected:
  void SetUp() override {
    UnitBattleTest::SetUp();
    seatSides({}, true);
    soldier = spawn(kSoldierUnit, 3, 3);
    spawn(kSoldierUnit, 5, 3);  // red keeps a living unit, whose sight keeps (3, 3) seen
  }
  void TearDown() override {
    // The bus was given the address of a fixture member, so the receiver is taken off while both
    // still exist.
    bus->removeReceiver(&messages);
    UnitBattleTest::TearDown();
    // Buff entries on units point at these records, so they are cleared after the base class has
    // taken down the battle.
    levelStores().buffs.clear();
  }
  /// Writes the unit's death tasks and the death messages into `log`.
  void record(Unit* unit) {
    TaskRecorder::attach(unit, &log,
                         {OBJECT_TASK_UNIT_DIED, OBJECT_TASK_DEATH_STARTED, OBJECT_TASK_HIDE_WARNING,
                          OBJECT_TASK_DEATH_FINISHED, OBJECT_TASK_TAP});
    for (int type : {kMsgUnitDying.value, kMsgUnitDied.value, kMsgUnitLeavesPlay.value, kMsgUnitKilled.value})
      bus->addReceiver(&messages, type, 0);
  }
  // Gives null for a unit without such a component.
  static UnitDeath* deathOf(Unit* unit) {
    for (Component* component : unit->getComponents()) {
      if (auto* death = dynamic_cast<UnitDeath*>(component)) return death;
    }
    return nullptr;
  }
  // Steps of a sixtieth of a second, so 0.1 runs about six frames.
  void frames(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) frame();
  }

  Unit* soldier = nullptr;
  Log log;
  // Shares the log with the task recorder, which is what interleaves the two kinds of entry. It is
  // declared after the log whose address it holds, so the log outlives it.
  RecordingReceiver messages{&log, "msg"};
};

TEST_F(UnitDeathTest, TheDeathRunsOnceInTheOrderOfItsOneDeathAndWaitsForTheImpact) {
  Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, 2.0f);
  soldier->getContext()->setFloat(kKeyImpactDuration, 0.25f);
  record(soldier);
  soldier->executeTask(TaskData(OBJECT_TASK_KILL));
  // The kill sets health 0; the one death it runs sends 18, which UnitDeath answers with 90
  // before the recorder hears the 18, then 65 on a human turn and 66; the death goes on with 23.
  const Log killed{"msg:40", "task 90 0 0", "task 18 0 0", "msg:65", "msg:66", "task 23 0 0"};
  // No frame has run yet: all six entries come from within the kill task itself.
  EXPECT_EQ(log, killed);
  EXPECT_TRUE(deathOf(soldier)->isDying());
  int waited = 0;
  // Waits for the seventh entry. The limit of 100 turns a death that does not end into a failed
  // check instead of an endless loop.
  while (log.size() == 6 && waited < 100) {
    frame();
    ++waited;
  }
  // 2 x 0.25 s, although the soldier's figure, which leaves no remains, has left the map by then.
  EXPECT_NEAR(waited, 30, 1);
  EXPECT_EQ(soldier->getMapRepresentation()->getParent(), nullptr);
  frames(0.1);
  Log finished = killed;
  finished.insert(finished.end(), {"task 56 0 0", "msg:41"});
  EXPECT_EQ(log, finished);
  EXPECT_FALSE(deathOf(soldier)->isDying());
  EXPECT_FALSE(soldier->isAlive());
}

TEST_F(UnitDeathTest, AUnitAProcKeepsAliveHasNoDeathToPlay) {
  levelStores().buffs = std::vector<BuffData>(1);
  BuffData& saving = levelStores().buffs[0];
  saving.id = "last stand";
  saving.duration = 2;
  Proc proc;
  proc.data.trigger = 3;
  proc.data.onSelf = proc.data.onAlly = proc.data.onEnemy = true;
  proc.data.keepAlive = true;
  proc.owner = &saving;
  saving.procs.push_back(proc);
  soldier->addBuff(nullptr, AbilityCastingInfo(nullptr, AbilityProgress()), &saving);
  record(soldier);
  soldier->executeTask(TaskData(OBJECT_TASK_KILL));
  frames(0.2);
  // The kill is announced by message 40 before the proc is asked, but none of the death's own
  // tasks or messages follow.
  EXPECT_EQ(log, (Log{"msg:40"}));
  EXPECT_TRUE(soldier->isAlive());
  EXPECT_EQ(soldier->getHealth(), 1);
  EXPECT_FALSE(deathOf(soldier)->isDying());
  EXPECT_TRUE(tile(3, 3)->hasUnit(soldier));
}

TEST_F(UnitDeathTest, RemainsKeepTheirTilesAndOtherDeadUnitsFreeThem) {
  Unit* tower = spawn(kTowerUnit, 5, 2);
  ASSERT_TRUE(tower->getMapRepresentation()->leavesRemains());
  for (Unit* unit : {soldier, tower}) unit->executeTask(TaskData(OBJECT_TASK_KILL));
  frames(0.1);
  EXPECT_FALSE(tile(3, 3)->hasUnits());
  EXPECT_EQ(soldier->getTilePosition(), (Coordinate{3, 3})) << "the dead unit keeps its position";
  EXPECT_TRUE(tile(5, 2)->hasUnit(tower)) << "a body stands where the unit fell, as after a load";
  tower->revive();
  // The tower did not leave its tile when it died, so reviving it must not enter it a second time.
  EXPECT_EQ(tile(5, 2)->getUnits().size(), 1u);
}

TEST_F(UnitDeathTest, AHiddenUnitOrAnimationsSwitchedOffFinishTheDeathInTheNextFrames) {
  Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, 1.0f);
  soldier->getContext()->setFloat(kKeyImpactDuration, 1.35f);
  soldier->setHiddenByFog(true, 0.0f);
  ASSERT_TRUE(soldier->isHidden());
  record(soldier);
  soldier->executeTask(TaskData(OBJECT_TASK_KILL));
  // Far shorter than the 1.35 seconds of impact, so the end of the death in this span shows that
  // the wait was skipped.
  frames(0.05);
  EXPECT_EQ(log.back(), "msg:41");

  Unit* other = spawn(kSoldierUnit, 1, 1);
  other->getContext()->setFloat(kKeyImpactDuration, 1.35f);
  // A speed of 0 switches the animations off; this time the unit is visible, so the speed alone
  // must end the wait.
  Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, 0.0f);
  log.clear();
  record(other);
  other->executeTask(TaskData(OBJECT_TASK_KILL));
  frames(0.05);
  EXPECT_EQ(log.back(), "msg:41");
}

TEST_F(UnitDeathTest, KillingTheSelectedUnitEndsWithATapThatOffersItsRevive) {
  levelStores().units[kSoldierUnit].keepsBody = true;
  RecordingReviveOffers offers;
  // Declared after the offers it refers to, so it is destroyed first and does not outlast them.
  const ServiceScope<ReviveOfferServices> offersScope(&offers);
  // This tap selects the soldier and comes before the recording, so the task 6 found in the log
  // later can only come from the death.
  soldier->executeTask(TaskData(OBJECT_TASK_TAP));
  record(soldier);
  soldier->executeTask(TaskData(OBJECT_TASK_KILL));
  frames(0.1);
  EXPECT_EQ(log.back(), "msg:41");
  EXPECT_NE(std::find(log.begin(), log.end(), "task 6 0 0"), log.end());
  EXPECT_EQ(offers.offers.size(), 1u);
  EXPECT_EQ(dynamic_cast<Unit*>(Utility::getBlackboard()->getObject(kKeyActiveSelection)), soldier);
}

TEST_F(UnitDeathTest, TheAttackablePartKeepsTheExplosionAndGunshotFramesTheCacheHas) {
  registerFrame("Explosion300", gx::GxSize(8, 8));
  registerFrame("Explosion301", gx::GxSize(8, 8));
  registerFrame("Explosion316", gx::GxSize(8, 8));
  registerFrame("Explosion317", gx::GxSize(8, 8));  // beyond the sequence's 17
  registerFrame("Gunshot09", gx::GxSize(8, 8));
  registerFrame("Gunshot10", gx::GxSize(8, 8));
  UnitAttackable* attackable = UnitAttackable::create(soldier, 0, nullptr);
  ASSERT_NE(attackable, nullptr);
  const std::vector<gx::GxAnimation*>& animations = attackable->getAnimations();
  ASSERT_EQ(animations.size(), 4u);
  // Frames missing from the cache are skipped, and an animation with none is still created, empty.
  // The first finds 00, 01 and 16 of its numbers 00 to 16, and the last finds 09 and 10.
  const size_t frameCounts[] = {3, 0, 0, 2};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(animations[i]->getFrames()->count(), frameCounts[i]);
  EXPECT_FLOAT_EQ(animations[0]->getDelayPerUnit(), 1.0f / 12);
  EXPECT_EQ(attackable->getMap(), map);
  // The cache is shared by the whole process, so the frames registered here would otherwise still
  // be there for later tests.
  gx::GxSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
  EXPECT_EQ(UnitAttackable::create(map, 0, nullptr), nullptr) << "only a unit is attacked";
}

}  // namespace
}  // namespace vorrak::test
