/*
 * Follows one attack from its start task to its end, through a component whose hooks write to a
 * log. The recorders on both units and the message listener write to the same log, so a test
 * compares a single sequence of hooks, tasks and messages and thereby their order. The first part
 * runs inside the start task itself; the end comes after the time playAttack returned, so it needs
 * a step or a finish task. The last test covers the other half, the target component that holds a
 * hit display.
 */
#include <optional>

#include "CastTestSupport.h"
#include "GxTestSupport.h"
#include "abilities/AbilityTargetComponent.h"
#include "abilities/AbstractAttackable.h"
#include "actions/GxActionInterval.h"
#include "core/Blackboard.h"

namespace vorrak::test {
namespace {

/// An attack that takes `seconds` and logs its hooks; it cancels itself when asked to.
class TestAttackable : public AbstractAttackable {
 public:
  // The log is set before init because init calls onInit, which already writes to it. That leaves
  // an "init" entry in the log, which is why tests that compare the whole log clear it first.
  static TestAttackable* attach(Unit* unit, Log* log) {
    auto* component = new TestAttackable();
    component->m_log = log;
    component->init(unit, 0, "attackable");
    unit->addComponent(component);
    component->release();
    return component;
  }
  void onInit() override {
    // A component made without attach has no log, as in the test with a plain map object.
    if (m_log) m_log->push_back("init");
  }
  float playAttack(Unit* attacker, Unit* defender, bool visible, int, bool defenderAlive) override {
    m_log->push_back(std::string("play ") + (visible ? "visible" : "unseen") + (defenderAlive ? " alive" : " dead"));
    // Cancelling from inside the hook marks the attack while it is being started, before its
    // delayed end is due.
    if (cancelNext) setCancelled(true);
    // The returned time decides when the attack ends; with 0 the hit hook is not called either.
    return seconds;
  }
  void onHitShown(Unit*, Unit*, bool defenderAlive) override { m_log->push_back("hit shown"); }
  void onAttackEnded() override { m_log->push_back("ended"); }
  void onFinishRequested(const TaskData&) override { m_log->push_back("finish requested"); }

  float seconds = 0.5f;
  bool cancelNext = false;

 private:
  Log* m_log = nullptr;
};

/// Logs kills as the achievements hear them.
class KillServices : public UnitServices {
 public:
  void onUnitKilled(GameObject* killer, Unit& unit) override { kills.push_back(unit.getName()); }
  Log kills;
};

/// The red attacker at (1, 1) and the blue defender at (2, 1) on a lit map; red is the active,
/// human side. The log holds the attack tasks both units receive and messages 39 and 65.
class AbstractAttackableTest : public CastTest {
 protected:
  void SetUp() override {
    CastTest::SetUp();
    // Held in an optional so that the scope can open after the base SetUp and close before the
    // base TearDown.
    killsScope.emplace(&kills);
    makeBattleMap(5, 3);
    attacker = spawn(red, 1, 1, "attacker");
    defender = spawn(blue, 2, 1, "defender");
    setActive(red);
    // Attached before the recorders, so the attack part handles a task ahead of the attacker's
    // recorder. The expected order of the finish tasks depends on this.
    attackable = TestAttackable::attach(attacker, &log);
    const std::vector<int> tasks{OBJECT_TASK_VALUES_CHANGED, OBJECT_TASK_DEATH_STARTED,   OBJECT_TASK_UNIT_DIED,
                                 OBJECT_TASK_ATTACK_ENDED,   OBJECT_TASK_ATTACK_FINISHED, OBJECT_TASK_FINISH_NOW};
    TaskRecorder::attach(attacker, &log, tasks);
    TaskRecorder::attach(defender, &log, tasks);
    messages = std::make_unique<CastMessageLog>(&log, std::vector<int>{kMsgUnitAttacks, kMsgUnitLeavesPlay});
  }
  void TearDown() override {
    // Undone in reverse: the listener goes while the bus it listens to is still there, then the
    // services.
    messages.reset();
    killsScope.reset();
    CastTest::TearDown();
  }
  void startAttack(bool swapped = false) {
    attacker->executeTask(CombatTaskData(OBJECT_TASK_START_ATTACK, attacker, defender, swapped));
  }

  KillServices kills;
  std::optional<ServiceScope<UnitServices>> killsScope;
  Unit* attacker = nullptr;
  Unit* defender = nullptr;
  TestAttackable* attackable = nullptr;
  std::unique_ptr<CastMessageLog> messages;
  Log log;
};

// The attack lasts 0.5 s. At 0.45 s the log still has its first three entries; at 0.55 s both
// units have had task 52, message 39 has gone out and the pair is cleared.
TEST_F(AbstractAttackableTest, AnAttackTellsTheDefenderShowsItselfAndEndsAfterItsTime) {
  log.clear();
  const std::string out = gxtest::captureStdout([&] { startAttack(); });
  EXPECT_EQ(gxtest::countOf(out, "Unit 1 dealt 0 Damage on Unit 2."), 1) << out;
  EXPECT_EQ(log, (Log{"task 21 0 0", "play visible alive", "hit shown"}));
  EXPECT_EQ(attackable->getDefender(), defender);
  step(0.45);
  EXPECT_EQ(log.size(), 3u);
  step(0.1);
  EXPECT_EQ(log, (Log{"task 21 0 0", "play visible alive", "hit shown", "task 52 0 0", "task 52 0 0",
                      "39 attacker defender", "ended"}));
  EXPECT_EQ(attackable->getAttacker(), nullptr);
}

// The swap shows up in message 39 alone; the tasks and hooks keep their order.
TEST_F(AbstractAttackableTest, ASwappedAttackNamesTheDefenderFirst) {
  attackable->seconds = 0.0f;
  log.clear();
  startAttack(true);
  step(0.1);
  EXPECT_EQ(log,
            (Log{"task 21 0 0", "play visible alive", "task 52 0 0", "task 52 0 0", "39 defender attacker", "ended"}));
}

TEST_F(AbstractAttackableTest, AKillOnTheHumanTurnCountsAndIsAnnounced) {
  // Emptying resource 0 beforehand makes the defender count as dead when the attack looks at it,
  // so no damage has to be set up. The whole death then runs inside the start task, without a
  // step, and the hit hook comes after the defender has left play.
  defender->storeResource(0, 0);
  log.clear();
  startAttack();
  EXPECT_EQ(log,
            (Log{"task 21 0 0", "play visible dead", "task 23 0 0", "task 18 0 0", "65 defender 0 0", "hit shown"}));
  EXPECT_EQ(attacker->getKillCount(), 1);
  EXPECT_EQ(kills.kills, (Log{"defender"}));
  EXPECT_FALSE(defender->isPresent());
}

// This way out differs from the timed end: there is a task 50 instead of the two tasks 52, and
// message 39 is not sent.
TEST_F(AbstractAttackableTest, FinishingACancelledAttackNowTellsTheDefenderAndAsksItToFinishToo) {
  attackable->cancelNext = true;
  log.clear();
  startAttack();
  attacker->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
  // The defender hears task 78 again before the attacker's own recorder does.
  EXPECT_EQ(log, (Log{"task 21 0 0", "play visible alive", "hit shown", "finish requested", "task 50 0 0", "ended",
                      "task 78 0 0", "task 78 0 0"}));
  // Twice the attack's 0.5 s, so an end still waiting would have added entries to the eight.
  step(1.0);  // the delayed end was stopped
  EXPECT_EQ(log.size(), 8u);
  attacker->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));  // idle: only the recorder hears it
  EXPECT_EQ(log.size(), 9u);
}

// The new pair is taken over at once, without the first attack being ended. The task is sent by
// hand because startAttack names the fixture's defender.
TEST_F(AbstractAttackableTest, ASecondAttackWhileOneRunsIsReportedAndReplacesThePair) {
  Unit* other = spawn(blue, 3, 1, "other");
  startAttack();
  const std::string out = gxtest::captureStdout(
      [&] { attacker->executeTask(CombatTaskData(OBJECT_TASK_START_ATTACK, attacker, other, false)); });
  EXPECT_EQ(gxtest::countOf(out, "attack in progress"), 1) << out;
  EXPECT_EQ(attackable->getDefender(), other);
  // A task 53 of another class is no attack.
  attacker->executeTask(TaskData(OBJECT_TASK_START_ATTACK));
  EXPECT_EQ(attackable->getDefender(), other);
}

// A plain map object is refused in two ways: init returns false and leaves no owner unit, while
// create returns null. Callers of create must therefore check the result.
TEST_F(AbstractAttackableTest, OnlyUnitsCarryTheAttackParts) {
  auto* object = gx::gxAutorelease(new MapObject());
  object->init(nullptr);
  auto* attack = gx::gxAutorelease(new TestAttackable());
  EXPECT_FALSE(attack->init(object, 0, "attackable"));
  EXPECT_EQ(attack->getOwnerUnit(), nullptr);
  EXPECT_EQ(AbilityTargetComponent::create(object, 0, "target"), nullptr);
  EXPECT_NE(AbilityTargetComponent::create(attacker, 0, "target"), nullptr);
}

TEST_F(AbstractAttackableTest, AHitDisplayCutShortStopsItsVisualAndEndsTheForcedVisibility) {
  AbilityTargetComponent* target = AbilityTargetComponent::create(defender, 0, "ability_target");
  defender->addComponent(target);
  defender->getContext()->setFloat(kKeyAnimationSpeed, 2.0f);
  EXPECT_FLOAT_EQ(getForcedVisibilityFade(defender), 0.6f);
  attacker->setRevealed(true, 0);
  defender->setRevealed(true, 0);
  // The test takes no step after this, so the 5 s cannot run out by themselves. Finding no running
  // action at the end proves that the finish task stopped it.
  gx::GxAction* visual = gx::GxDelayTime::create(5.0f);
  defender->getMapRepresentation()->runAction(visual);
  target->setHitDisplay(attacker, defender, visual);
  // The source must survive this task, which shows that a hit notice leaves a running display
  // alone; the finish task below is what clears it.
  defender->executeTask(AbilityTaskData(OBJECT_TASK_ABILITY_TARGETED, nullptr));  // a hit notice does nothing
  EXPECT_EQ(target->getSource(), attacker);
  defender->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
  EXPECT_EQ(target->getSource(), nullptr);
  EXPECT_FALSE(attacker->isRevealed());
  EXPECT_FALSE(defender->isRevealed());
  EXPECT_EQ(defender->getMapRepresentation()->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace vorrak::test
