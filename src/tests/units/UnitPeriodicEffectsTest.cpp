/*
 * Checks how a unit's periodic effects run at the start of its turn. A task starts the component,
 * the effects wait for the next frame unless a second task finishes them at once, and the end is
 * told twice: to the unit as a task and to the game as a posted message. The two buffs' effects
 * call back into the fixture and damage the unit, so both its health and the effect log show how
 * many ran. Posted messages arrive only when the bus is updated.
 */
#include "UnitTestSupport.h"
#include "units/TaskTypes.h"
#include "units/UnitPeriodicEffects.h"

namespace vorrak::test {
namespace {

/// A unit on a running map with the periodic-effects component and two damaging buffs.
class UnitPeriodicEffectsTest : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    makeMap(4, 4);
    map->onEnter();
    unit = makeUnit(0);
    component = UnitPeriodicEffects::create(unit, 0, "periodic");
    unit->addComponent(component);
    std::vector<BuffData>& buffs = makeBuffs(2);
    for (BuffData& buff : buffs) {
      buff.effects.push_back(Effect::create(Effect::Damage));
      // The action is found by the effect's address. It reads the damage field when it runs, not
      // when it is stored, so a test can change the amount after SetUp.
      services.turnActions[buff.effects.back().get()] = [this](const AbilityTargetInfo& target) {
        unit->takeDamage(0, 1, damage, nullptr, target, nullptr, 0);
      };
      // The unit is given the address of the entry in the store, so the buffs vector must keep its
      // size from here on.
      unit->addBuff(nullptr, AbilityCastingInfo(nullptr, AbilityProgress()), &buff);
    }
    TaskRecorder::attach(unit, &tasks, {OBJECT_TASK_PERIODIC_EFFECTS_DONE});
    // Adding the buffs may log entries too; clearing last lets the tests count from zero.
    services.effectLog.clear();
  }
  void TearDown() override {
    map->onExit();
    UnitTest::TearDown();
  }
  size_t turnEffects() const {
    // Searching backwards from position 0 can match only at the start, so this counts the entries
    // that begin with "turn".
    return static_cast<size_t>(std::count_if(services.effectLog.begin(), services.effectLog.end(),
                                             [](const std::string& entry) { return entry.rfind("turn", 0) == 0; }));
  }

  Unit* unit = nullptr;
  UnitPeriodicEffects* component = nullptr;
  int damage = 5;
  Log tasks;
};

TEST_F(UnitPeriodicEffectsTest, TheEffectsRunOnTheNextFrameThenTheUnitAndTheGameHear) {
  UnitMessageLog messages(bus, {kMsgUnitTurnStartEnded});
  unit->executeTask(TaskData(OBJECT_TASK_PERIODIC_EFFECTS));
  EXPECT_TRUE(component->isRunning());
  EXPECT_EQ(turnEffects(), 0u);
  frame();
  EXPECT_EQ(turnEffects(), 2u);
  // 40 health less two effects of 5 each.
  EXPECT_EQ(unit->getHealth(), 30);
  EXPECT_FALSE(component->isRunning());
  EXPECT_EQ(tasks, (Log{"task 122 0 0"}));
  bus->update(0.0f);  // 138 is posted
  EXPECT_EQ(messages.entries, (Log{"138 0"}));
}

TEST_F(UnitPeriodicEffectsTest, FinishingNowAppliesThePendingEffectsOnceAndIdleItDoesNothing) {
  UnitMessageLog messages(bus, {kMsgUnitTurnStartEnded});
  unit->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
  EXPECT_EQ(turnEffects(), 0u);
  unit->executeTask(TaskData(OBJECT_TASK_PERIODIC_EFFECTS));
  // No frame passes between the two tasks, so the effects counted next come from finishing and not
  // from the scheduled run.
  unit->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
  EXPECT_EQ(turnEffects(), 2u);
  EXPECT_EQ(tasks.size(), 1u);
  // The run that was due on the next frame must be gone; otherwise the count would rise to four.
  frame();
  frame();
  unit->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
  EXPECT_EQ(turnEffects(), 2u);
  EXPECT_EQ(tasks.size(), 1u);
  bus->update(0.0f);
  bus->update(0.0f);
  EXPECT_EQ(messages.entries.size(), 1u);
}

TEST_F(UnitPeriodicEffectsTest, ADeadUnitRunsNothingAndADeathStopsTheRemainingEffects) {
  UnitMessageLog messages(bus, {kMsgUnitTurnStartEnded});
  unit->changeState(0);
  unit->executeTask(TaskData(OBJECT_TASK_PERIODIC_EFFECTS));
  frame();
  EXPECT_EQ(turnEffects(), 0u);
  EXPECT_TRUE(tasks.empty());
  bus->update(0.0f);
  EXPECT_TRUE(messages.entries.empty());

  unit->changeState(1);
  unit->resetHealth();
  // More than the full health of 40, so the first effect kills and the second must not run. The
  // end is still reported once, so a turn waiting for it can go on.
  damage = 100;
  unit->executeTask(TaskData(OBJECT_TASK_PERIODIC_EFFECTS));
  frame();
  EXPECT_FALSE(unit->isAlive());
  EXPECT_EQ(turnEffects(), 1u);
  EXPECT_EQ(tasks, (Log{"task 122 0 0"}));
  bus->update(0.0f);
  EXPECT_EQ(messages.entries, (Log{"138 0"}));
}

TEST_F(UnitPeriodicEffectsTest, OnlyAUnitCanOwnTheComponent) {
  auto* object = new GameObject();
  object->init(static_cast<Context*>(nullptr));
  auto* periodic = new UnitPeriodicEffects();
  EXPECT_FALSE(periodic->init(object, 0, "periodic"));
  periodic->release();
  object->release();
}

}  // namespace
}  // namespace vorrak::test
