/*
 * Tests how BaseVisualComponent decides which state a unit shows and which animation stands for
 * it. Flags and a base state give the effective state; the animation table may put a transition in
 * front of it; the unit's variant then picks a numbered animation. ScriptedVisual replaces real
 * drawing with a name-to-seconds map and a log, so a test changes flags or runs tasks on the unit
 * and compares the log. continueToTargetState stands in for the end of a clip.
 */
#include "units/BaseVisualComponent.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "UnitVisualTestSupport.h"
#include "units/AnimationTable.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

/// A visual with a fixed set of animations (name -> seconds) that logs what it is asked to play.
class ScriptedVisual : public BaseVisualComponent {
 public:
  // The map and the log are set before init and addComponent, so the overrides have their data
  // whatever those calls ask for. The final release gives up the reference from new and leaves the
  // component to its owner; the returned pointer is only borrowed.
  static ScriptedVisual* attach(GameObject* owner, std::map<std::string, float> animations, Log* log) {
    auto* visual = new ScriptedVisual();
    visual->m_animations = std::move(animations);
    visual->m_log = log;
    visual->init(owner, 0, "drawable");
    owner->addComponent(visual);
    visual->release();
    return visual;
  }
  bool hasAnimation(const std::string& name) override { return m_animations.count(name) > 0; }
  float getAnimationDuration(const std::string& name) override { return m_animations[name]; }
  // The suffix records the loop argument, which lets the tests tell a lasting state ("move loop")
  // from a one-time clip ("pre_move once").
  void playAnimation(const std::string& name, bool loop) override {
    m_log->push_back(name + (loop ? " loop" : " once"));
  }
  gx::GxNode* getNode() override { return nullptr; }
  bool containsPoint(const gx::GxPoint& point) override { return false; }

 private:
  std::map<std::string, float> m_animations;
  Log* m_log = nullptr;
};

class BaseVisualComponentTest : public UnitVisualTest {
 protected:
  // updateState already starts the first state, so the log is not empty on return. Tests that
  // compare the whole log clear it first.
  ScriptedVisual* visualOf(Unit* unit, std::map<std::string, float> animations) {
    ScriptedVisual* visual = ScriptedVisual::attach(unit, std::move(animations), &log);
    visual->updateState();
    return visual;
  }
  // Holds the transition clips as well as the states, but no "pre_move_move", which the one-shot
  // test relies on.
  std::map<std::string, float> allStates() const {
    return {{"stand_idle", 1}, {"move", 1},   {"stunned", 1}, {"frozen", 1},          {"pre_move", 0.4f},
            {"post_move", 1},  {"hit", 0.5f}, {"guard", 1},   {"channeling_loop", 1}, {"stand_attack", 0.7f}};
  }

  Log log;
};

// Frozen wins over stunned, stunned over moving, moving over channeling, and channeling over the
// base state; with none of these the unit rests in "stand_idle". Bits 4 and 5 change nothing here.
TEST_F(BaseVisualComponentTest, TheEffectiveStateFollowsTheFlagsInOrder) {
  Unit* unit = makeUnit(0);
  ScriptedVisual* visual = visualOf(unit, allStates());
  struct Case {
    uint32_t flags;
    const char* base;
    const char* state;
  };
  const Case cases[] = {
      {0, "", "stand_idle"},         {0, "guard", "guard"},       {1u << 1, "guard", "channeling_loop"},
      {1u << 0 | 1u << 1, "", "move"}, {1u << 3 | 1u << 0, "", "stunned"}, {1u << 2 | 1u << 3, "", "frozen"},
      {1u << 4 | 1u << 5, "", "stand_idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // One visual serves all the cases, so the flags and base state of the case before must be
    // cleared first.
    for (int bit = 0; bit < 6; ++bit) visual->clearStateFlag(bit);
    visual->setBaseState(c.base);
    for (int bit = 0; bit < 6; ++bit) {
      if (c.flags >> bit & 1u) visual->setStateFlag(bit);
    }
    EXPECT_EQ(visual->getEffectiveState(), c.state);
    EXPECT_EQ(visual->getTargetState(), c.state);
    EXPECT_EQ(visual->getCurrentState(), c.state);
  }
}

// Frozen is set and cleared again so that the visual has gone through another state and come back
// to "move" before the log is emptied. Repeating what already holds must then leave the log empty.
TEST_F(BaseVisualComponentTest, RepeatedFlagsAndBaseStatesStartNothing) {
  ScriptedVisual* visual = visualOf(makeUnit(0), allStates());
  visual->setStateFlag(BaseVisualComponent::kMoving);
  visual->setStateFlag(BaseVisualComponent::kFrozen);
  visual->clearStateFlag(BaseVisualComponent::kFrozen);
  log.clear();
  visual->setStateFlag(BaseVisualComponent::kMoving);
  visual->clearStateFlag(BaseVisualComponent::kStunned);
  visual->setBaseState("");
  // A flag that leaves the effective state as it is starts nothing either.
  visual->setStateFlag(BaseVisualComponent::kChanneling);
  // Channeling is now set but ranks below moving, so "move" stays and is not started a second
  // time.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(visual->getCurrentState(), "move");
}

// One-shots are chosen by number: 3 is "stand_attack" and 0 is "pre_move", while 7, 9 and -1 all
// end at "stand_idle". That rest state is the one still allowed while the unit is stunned or
// frozen.
TEST_F(BaseVisualComponentTest, OneShotsAreRefusedWhileFrozenOrStunnedExceptTheRestState) {
  ScriptedVisual* visual = visualOf(makeUnit(0), allStates());
  log.clear();
  visual->playOneShot(3);
  EXPECT_EQ(log, (Log{"stand_attack once"}));
  visual->setStateFlag(BaseVisualComponent::kStunned);
  log.clear();
  visual->playOneShot(3);
  EXPECT_TRUE(log.empty());
  visual->playOneShot(7);
  visual->playOneShot(-1);
  EXPECT_EQ(log, (Log{"stand_idle once", "stand_idle once"}));

  // Stunned is cleared before frozen is set, so the refusals that follow come from frozen alone.
  visual->clearStateFlag(BaseVisualComponent::kStunned);
  visual->setStateFlag(BaseVisualComponent::kFrozen);
  EXPECT_FALSE(visual->hasOneShot(0));
  // The duration is still answered while the one-shot itself is refused, so a length above zero
  // does not mean that it may play.
  EXPECT_FLOAT_EQ(visual->getOneShotDuration(0), 0.4f);
  EXPECT_TRUE(visual->hasOneShot(9));
  visual->clearStateFlag(BaseVisualComponent::kFrozen);
  EXPECT_TRUE(visual->hasOneShot(0));
  EXPECT_FALSE(visual->hasOneShot(1));  // no "pre_move_move"
  EXPECT_FLOAT_EQ(visual->getOneShotDuration(1), 0.0f);
}

// The suffix is "_0" followed by the number, not a number padded to two digits: 2 gives "move_02"
// and 12 gives "move_012". Without such an animation, as for "move" with variant 3, the plain name
// is used, and -1 always means the plain name.
TEST_F(BaseVisualComponentTest, TheVariantPicksTheNumberedAnimationWhenTheVisualHasIt) {
  Unit* unit = makeUnit(0);
  ScriptedVisual* visual = visualOf(unit, {{"stand_idle", 1}, {"stand_idle_03", 1}, {"move", 1}, {"move_02", 1},
                                           {"move_012", 1}, {"hit", 1}});
  struct Case {
    int variant;
    const char* state;
    const char* animation;
  };
  const Case cases[] = {{-1, "move", "move"}, {2, "move", "move_02"},   {12, "move", "move_012"},
                        {3, "move", "move"},  {3, "stand_idle", "stand_idle_03"}, {5, "stand_idle", "stand_idle"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.variant) + " " + c.state);
    unit->executeTask(TaskData(OBJECT_TASK_VARIANT_CHANGED, c.variant, 0));
    EXPECT_EQ(visual->resolveAnimationName(c.state), c.animation);
  }
  EXPECT_EQ(visual->getCurrentState(), "stand_idle");  // the state, not its animation
}

// Variant 3 restarts the idle loop once; the same variant again starts nothing. While "hit" shows,
// variant 4 is only remembered, so the hit is not cut short, and it takes effect when the visual
// goes on to its target state.
TEST_F(BaseVisualComponentTest, ANewVariantShowsAtOnceOnlyWhileTheTargetStateShows) {
  Unit* unit = makeUnit(0);
  ScriptedVisual* visual = visualOf(unit, {{"stand_idle", 1}, {"stand_idle_03", 1}, {"stand_idle_04", 1}, {"hit", 1}});
  log.clear();
  unit->executeTask(TaskData(OBJECT_TASK_VARIANT_CHANGED, 3, -1));
  unit->executeTask(TaskData(OBJECT_TASK_VARIANT_CHANGED, 3, -1));
  EXPECT_EQ(log, (Log{"stand_idle_03 loop"}));
  visual->playState("hit");
  unit->executeTask(TaskData(OBJECT_TASK_VARIANT_CHANGED, 4, 3));
  EXPECT_EQ(log, (Log{"stand_idle_03 loop", "hit once"}));
  visual->continueToTargetState();
  EXPECT_EQ(log.back(), "stand_idle_04 loop");
}

// Setting the moving flag makes "move" the target at once, but the current state is "pre_move"
// until continueToTargetState is called. Stopping takes the same path through "post_move" back to
// the idle loop.
TEST_F(BaseVisualComponentTest, TransitionsPlayOnceBeforeTheirStateAndAreSkippedWhenMissing) {
  setAnimationTable({{"", "move", "pre_move", 0.0f}, {"", "stand_idle", "post_move", 0.0f}});
  Unit* unit = makeUnit(0);
  ScriptedVisual* visual = visualOf(unit, allStates());
  log.clear();
  visual->setStateFlag(BaseVisualComponent::kMoving);
  EXPECT_EQ(log, (Log{"pre_move once"}));
  EXPECT_EQ(visual->getCurrentState(), "pre_move");
  EXPECT_EQ(visual->getTargetState(), "move");
  visual->continueToTargetState();
  EXPECT_EQ(log.back(), "move loop");
  visual->clearStateFlag(BaseVisualComponent::kMoving);
  visual->continueToTargetState();
  EXPECT_EQ(log, (Log{"pre_move once", "move loop", "post_move once", "stand_idle loop"}));

  Log withoutLog;
  // This visual lacks both transition clips, so the same table rows are passed over and "move"
  // starts directly.
  ScriptedVisual* without = ScriptedVisual::attach(makeUnit(0), {{"stand_idle", 1}, {"move", 1}}, &withoutLog);
  without->updateState();
  without->setStateFlag(BaseVisualComponent::kMoving);
  EXPECT_EQ(withoutLog, (Log{"stand_idle loop", "move loop"}));
}

// Two rows allow two hops: "move" leads to "pre_move", and that leads back to "move", where the
// chain stops. The clip found there is still played as a transition, hence "once" and not "loop".
TEST_F(BaseVisualComponentTest, ACircleOfTransitionsEndsAfterAsManyHopsAsTheTableHasRows) {
  // The loader refuses such rows; set directly, the chain still ends.
  setAnimationTable({{"", "move", "pre_move", 0.0f}, {"", "pre_move", "move", 0.0f}});
  ScriptedVisual* visual = visualOf(makeUnit(0), allStates());
  log.clear();
  visual->setStateFlag(BaseVisualComponent::kMoving);
  EXPECT_EQ(log, (Log{"move once"}));
}

// Channeling ends either by the cancel task or by a load task that brings no channel record, so
// the flag is set again before the second way is tried.
TEST_F(BaseVisualComponentTest, TasksSetTheChannelingFlagAndPlayHits) {
  Unit* unit = makeUnit(0);
  Unit* other = makeUnit(0);
  ScriptedVisual* visual = visualOf(unit, allStates());
  unit->executeTask(TaskData(OBJECT_TASK_CHANNELING_STARTED));
  EXPECT_TRUE(visual->hasStateFlag(BaseVisualComponent::kChanneling));
  unit->executeTask(TaskData(OBJECT_TASK_CHANNELING_CANCELLED));
  EXPECT_FALSE(visual->hasStateFlag(BaseVisualComponent::kChanneling));
  unit->executeTask(TaskData(OBJECT_TASK_CHANNELING_STARTED));
  unit->executeTask(UnitStorageTaskData(OBJECT_TASK_LOAD, nullptr));  // no channel record
  EXPECT_FALSE(visual->hasStateFlag(BaseVisualComponent::kChanneling));

  const DamageRecord record;
  log.clear();
  // Naming no unit in the third argument still plays the hit.
  unit->executeTask(UnitDamageTaskData(OBJECT_TASK_DAMAGE_TAKEN, other, nullptr, record));
  EXPECT_EQ(log, (Log{"hit once"}));
  // The task still runs on the living unit; it is the dead one named in its third argument that
  // keeps the hit from playing.
  other->setState(0);
  unit->executeTask(UnitDamageTaskData(OBJECT_TASK_DAMAGE_TAKEN, nullptr, other, record));
  viewServices.hidden = true;
  unit->executeTask(UnitDamageTaskData(OBJECT_TASK_DAMAGE_TAKEN, nullptr, unit, record));
  // Switched back so that the last case is refused because of the frozen flag alone.
  viewServices.hidden = false;
  EXPECT_EQ(log, (Log{"hit once"}));  // not for a dead unit, nor in a replay
  visual->setStateFlag(BaseVisualComponent::kFrozen);
  log.clear();
  unit->executeTask(UnitDamageTaskData(OBJECT_TASK_DAMAGE_TAKEN, nullptr, unit, record));
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace vorrak::test
