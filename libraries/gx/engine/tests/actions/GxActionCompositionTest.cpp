/*
 * Steps composite actions through fixed frames and compares the events their parts report with an
 * expected list, which pins both the values and the order of start, update and stop. The fixture's
 * helpers build parts that write to one shared log; a test wraps them in a composite, drives it
 * with runFrames or by hand with startWithTarget, step, update and stop, and then reads the log.
 * Where a test reads the log again after a second run, it clears it in between, since events would
 * otherwise pile up. The targeted-action tests at the end run on real nodes and check positions
 * instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

#include "GxActionTestSupport.h"
#include "GxEngineTest.h"
#include "GxTestSupport.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionTransform.h"
#include "base/GxArray.h"
#include "nodes/GxNode.h"

using namespace gx;
using namespace gxtest;

namespace {

class GxActionCompositionTest : public GxPoolTest {
 protected:
  // The part gets the address of the fixture's log, so the events of sibling parts interleave in
  // the order they happen. A reversed part logs under its name with ' added and a copied one with
  // #, which tells the reverse and copy tests which object really ran.
  RecordingAction* action(float duration, const std::string& name) {
    return RecordingAction::create(duration, &log, name);
  }
  // An instant logs its name with "!" when it is performed, so counting entries counts
  // performances.
  RecordingInstant* instant(const std::string& name) { return RecordingInstant::create(&log, name); }

  ActionLog log;
};

TEST_F(GxActionCompositionTest, SequenceRunsOneAfterTheOther) {
  GxSequence* sequence = GxSequence::create(action(1, "a"), action(1, "b"), nullptr);
  EXPECT_EQ(2.0f, sequence->getDuration());
  // Five frames, because the first only brings progress to 0: elapsed time is 0, 0.5, 1, 1.5 and
  // 2. The frame at 1 s belongs to both parts: it finishes a with 1.000 and stop, then starts b at
  // 0.000.
  EXPECT_EQ(5, runFrames(sequence, 0.5f, 10));
  EXPECT_EQ((ActionLog{"a start", "a 0.000", "a 0.500", "a 1.000", "a stop", "b start", "b 0.000", "b 0.500", "b 1.000",
                       "b stop"}),
            log);
}

TEST_F(GxActionCompositionTest, SequenceListAndArrayFormsFoldFromTheLeft) {
  GxSequence* list = GxSequence::create(action(1, "a"), action(2, "b"), action(3, "c"), nullptr);
  EXPECT_EQ(6.0f, list->getDuration());
  GxSequence* single = GxSequence::create(action(1, "a"), nullptr);
  EXPECT_EQ(1.0f, single->getDuration());
  EXPECT_EQ(3, runFrames(single, 0.5f, 10));
  // The cast gives the null the action type, since a bare nullptr would fit the GxArray form as
  // well. A null first action counts as an empty list and yields no sequence, as an empty array
  // does.
  EXPECT_EQ(nullptr, GxSequence::create(static_cast<GxFiniteTimeAction*>(nullptr), nullptr));
  EXPECT_EQ(nullptr, GxSequence::create(GxArray::create()));
  GxArray* array = GxArray::create();
  array->addObject(action(1, "a"));
  array->addObject(action(0.5f, "b"));
  EXPECT_EQ(1.5f, GxSequence::create(array)->getDuration());
  // Dropping b leaves one element, so the array form must accept a single action too: 1 s instead
  // of 1.5 s.
  array->removeLastObject();
  EXPECT_EQ(1.0f, GxSequence::create(array)->getDuration());
}

TEST_F(GxActionCompositionTest, InstantPartsArePerformedOncePerRun) {
  // The instant's share of the timeline ends at 0, so the one frame at progress 0 already passes
  // it: i fires, and a starts and gets 0.000 in that same frame.
  GxSequence* first = GxSequence::create(instant("i"), action(1, "a"), nullptr);
  runFrames(first, 0.5f, 1);
  EXPECT_EQ((ActionLog{"i!", "a start", "a 0.000"}), log);

  log.clear();
  GxSequence* two = GxSequence::createWithTwoActions(instant("i"), instant("j"));
  // Two instants add up to 0 s, yet the sequence reports FLT_EPSILON, so elapsed time divided by
  // duration stays defined. The frame at 0 does not finish it; the one at 1/60 s does, hence two
  // frames.
  EXPECT_EQ(FLT_EPSILON, two->getDuration());
  EXPECT_EQ(2, runFrames(two, 1.0f / 60, 10));
  EXPECT_EQ((ActionLog{"i!", "j!"}), log);
  log.clear();
  // The same object runs again and must fire both parts again, so a start has to forget which part
  // was reached last time.
  runFrames(two, 1.0f / 60, 10);
  EXPECT_EQ((ActionLog{"i!", "j!"}), log);
}

TEST_F(GxActionCompositionTest, JumpingPastTheFirstPartFinishesItBeforeTheSecondStarts) {
  GxSequence* sequence = GxSequence::create(action(1, "a"), action(1, "b"), nullptr);
  sequence->startWithTarget(nullptr);
  sequence->step(0);
  // 1.5 s of 2 s is progress 0.75, while a ends at 0.5. So a is brought to 1.000 and stopped
  // although no frame fell on its end, and b gets (0.75 - 0.5) / 0.5 = 0.5.
  sequence->step(1.5f);
  EXPECT_EQ((ActionLog{"a start", "a 0.000", "a 1.000", "a stop", "b start", "b 0.500"}), log);

  log.clear();
  // A part of exactly zero length (as an instant action has) is over before the first frame.
  RecordingAction* zero = action(0, "z");
  // Set on the finished object, so the length is exactly 0 however create treats a zero. The part
  // then gets no update at 0: it is started, sent 1 and stopped within the first frame.
  zero->setDuration(0);
  GxSequence* zeroFirst = GxSequence::create(zero, action(1, "b"), nullptr);
  runFrames(zeroFirst, 0.5f, 1);
  EXPECT_EQ((ActionLog{"z start", "z 1.000", "z stop", "b start", "b 0.000"}), log);
}

TEST_F(GxActionCompositionTest, SequenceDrivenBackwardsRewindsTheSecondPartAndRestartsTheFirst) {
  GxSequence* sequence = GxSequence::create(action(1, "a"), action(1, "b"), nullptr);
  sequence->startWithTarget(nullptr);
  // update takes progress, not seconds, so 0.75 is halfway into b. Going back to 0.25 must put b
  // at 0.000 before stopping it, and then start a again at 0.25 / 0.5 = 0.5.
  sequence->update(0.75f);
  log.clear();
  sequence->update(0.25f);
  EXPECT_EQ((ActionLog{"b 0.000", "b stop", "a start", "a 0.500"}), log);
  log.clear();
  // Stopping reaches only the current part, here a, because b was already stopped by the rewind.
  sequence->stop();
  EXPECT_EQ((ActionLog{"a stop"}), log);
}

TEST_F(GxActionCompositionTest, SequenceReverseAndCopy) {
  GxSequence* sequence = GxSequence::create(action(1, "a"), action(2, "b"), nullptr);
  GxSequence* reversed = sequence->reverse();
  runFrames(reversed, 1, 10);
  EXPECT_EQ("b' start", log.front());
  EXPECT_EQ("a' stop", log.back());

  log.clear();
  // The caller owns what copy() returns, so gxAutorelease hands it to the pool for release.
  auto* copy = gxAutorelease(static_cast<GxSequence*>(sequence->copy()));
  EXPECT_EQ(3.0f, copy->getDuration());
  // A single 3 s step after the frame at 0 jumps over the border between the parts, and the copy
  // must still begin with a# and finish with b#.
  runFrames(copy, 3, 10);
  EXPECT_EQ("a# start", log.front());
  EXPECT_EQ("b# stop", log.back());
}

TEST_F(GxActionCompositionTest, RepeatOfIntervalActionRestartsAtEachBoundary) {
  struct Row {
    float innerDuration;
    unsigned int times;
    float dt;
  };
  // The rows meet the boundaries in different ways: 0.1 s is not exact in binary and sums of 1/60
  // drift around it, 0.7 s steps over them (0.7 to 1.4 passes 1), and 0.25 s lands on them
  // exactly.
  const Row rows[] = {{1, 3, 1.0f / 60}, {0.1f, 10, 1.0f / 60}, {0.1f, 11, 1.0f / 60}, {1, 3, 0.7f}, {0.5f, 2, 0.25f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.innerDuration << " s x " << row.times << " dt " << row.dt);
    ActionLog rowLog;
    RecordingAction* inner = RecordingAction::create(row.innerDuration, &rowLog, "a");
    GxRepeat* repeat = GxRepeat::create(inner, row.times);
    int frame = runFrames(repeat, row.dt, 10000);
    // The log shows three decimals, so 0.9996 would also read as 1.000; the recorded float proves
    // that the last update is exactly 1.
    EXPECT_EQ(1.0f, inner->m_updates.back());
    // A repetition ends with update(1) and stop; progress may also reach 1 at a boundary.
    long completions = 0;
    for (size_t i = 1; i < rowLog.size(); ++i) completions += rowLog[i - 1] == "a 1.000" && rowLog[i] == "a stop";
    EXPECT_EQ(static_cast<long>(row.times), completions);
    EXPECT_EQ(static_cast<long>(row.times), std::count(rowLog.begin(), rowLog.end(), "a start"));
    // Done on the frame where the repeat's own progress reaches 1.
    float elapsed = 0;
    // The first frame adds no time, so frame - 1 steps are summed. For 1 s x 3 with dt 0.7, frame
    // is 6: 3.5 s has reached the duration of 3 s, while 2.8 s one step earlier has not.
    for (int i = 1; i < frame; ++i) elapsed += row.dt;
    EXPECT_GE(elapsed, repeat->getDuration());
    EXPECT_LT(elapsed - row.dt, repeat->getDuration());
  }
}

TEST_F(GxActionCompositionTest, RepeatOfInstantPerformsItTheGivenNumberOfTimes) {
  for (unsigned int times : {0u, 1u, 2u, 5u}) {
    SCOPED_TRACE(times);
    log.clear();
    GxRepeat* repeat = GxRepeat::create(instant("i"), times);
    EXPECT_EQ(times > 0 ? 2 : 1, runFrames(repeat, 1.0f / 60, 10));
    EXPECT_EQ(times, log.size());
  }
}

TEST_F(GxActionCompositionTest, RepeatWithCountZeroSetsTheInnerActionToItsStartAndIsDone) {
  RecordingAction* inner = action(1, "a");
  EXPECT_EQ(1, runFrames(GxRepeat::create(inner, 0), 0.1f, 10));
  EXPECT_EQ((ActionLog{"a start", "a 0.000", "a stop"}), log);
}

TEST_F(GxActionCompositionTest, RepeatedSequenceFiresItsInstantPartOncePerRepetition) {
  for (float dt : {1.0f / 60, 0.2f, 0.5f, 0.7f}) {
    SCOPED_TRACE(dt);
    log.clear();
    // The instant ends each 0.5 s run, right on the boundary between repetitions, where it could
    // be missed or fire twice. A dt of 0.5 lands on that point, while 0.7 passes one boundary per
    // frame: 0.7 over 0.5, 1.4 over 1 and 2.1 over 1.5.
    GxRepeat* repeat = GxRepeat::create(GxSequence::create(GxDelayTime::create(0.5f), instant("i"), nullptr), 3);
    runFrames(repeat, dt, 1000);
    EXPECT_EQ((ActionLog{"i!", "i!", "i!"}), log);
  }
}

TEST_F(GxActionCompositionTest, RepeatReverseAndCopyKeepTheCount) {
  GxRepeat* repeat = GxRepeat::create(action(1, "a"), 3);
  EXPECT_EQ(3.0f, repeat->reverse()->getDuration());
  auto* copy = gxAutorelease(static_cast<GxRepeat*>(repeat->copy()));
  EXPECT_EQ(3.0f, copy->getDuration());
  GxRepeat* instantRepeat = GxRepeat::create(instant("i"), 3);
  auto* instantCopy = gxAutorelease(static_cast<GxRepeat*>(instantRepeat->copy()));
  runFrames(instantCopy, 0.1f, 10);
  // Only the copy has run so far, so the three entries are its own.
  EXPECT_EQ(3u, log.size());
  log.clear();
  runFrames(instantRepeat->reverse(), 0.1f, 10);
  EXPECT_EQ(3u, log.size());
}

TEST_F(GxActionCompositionTest, RepeatForeverCarriesTheOvershootIntoTheNextRun) {
  RecordingAction* inner = action(1, "a");
  GxRepeatForever* forever = GxRepeatForever::create(inner);
  EXPECT_EQ(0.0f, forever->getDuration());
  forever->startWithTarget(nullptr);
  stepFrames(forever, 0.3f, 5);  // inner elapsed 0, 0.3, 0.6, 0.9, 1.2
  EXPECT_FALSE(forever->isDone());
  EXPECT_EQ(
      (ActionLog{"a start", "a 0.000", "a 0.300", "a 0.600", "a 0.900", "a 1.000", "a start", "a 0.000", "a 0.200"}),
      log);
  stepFrames(forever, 0.3f, 30);
  // 35 steps, the first adding nothing, make 34 x 0.3 = 10.2 s, and ten whole runs leave 0.2. The
  // tolerance absorbs the rounding of the many additions.
  EXPECT_NEAR(10.2f - 10.0f, inner->getElapsed(), 1e-4f);
  forever->stop();
  EXPECT_EQ("a 0.200", log.back());  // the inner action is not stopped
}

TEST_F(GxActionCompositionTest, SpawnPadsTheShorterAction) {
  GxSpawn* spawn = GxSpawn::create(action(1, "a"), action(3, "b"), nullptr);
  EXPECT_EQ(3.0f, spawn->getDuration());
  EXPECT_EQ(4, runFrames(spawn, 1, 10));
  // The padded part is a sequence, which starts its first action on its first update.
  EXPECT_EQ((ActionLog{"b start", "a start", "a 0.000", "b 0.000", "a 1.000", "a stop", "b 0.333", "b 0.667", "b 1.000",
                       "b stop"}),
            log);

  log.clear();
  // The 2 s of padding now come first, so a' starts in the frame at 2 s, where b' stands at 0.667.
  EXPECT_EQ(4, runFrames(spawn->reverse(), 1, 10));
  // Reversed, the short part starts late instead of ending early.
  EXPECT_EQ((ActionLog{"b' start", "b' 0.000", "b' 0.333", "a' start", "a' 0.000", "b' 0.667", "a' 1.000", "b' 1.000",
                       "a' stop", "b' stop"}),
            log);
}

TEST_F(GxActionCompositionTest, SpawnListFormsAndCopy) {
  EXPECT_EQ(nullptr, GxSpawn::create(GxArray::create()));
  GxSpawn* single = GxSpawn::create(action(2, "a"), nullptr);
  EXPECT_EQ(2.0f, single->getDuration());
  // Parts run side by side, so the longest one decides: 4 s, not the sum of 7 s.
  GxSpawn* three = GxSpawn::create(action(1, "a"), action(2, "b"), action(4, "c"), nullptr);
  EXPECT_EQ(4.0f, three->getDuration());
  auto* copy = gxAutorelease(static_cast<GxSpawn*>(three->copy()));
  EXPECT_EQ(4.0f, copy->getDuration());
}

TEST_F(GxActionCompositionTest, ReverseTimePlaysBackwards) {
  RecordingAction* inner = action(1, "a");
  GxReverseTime* reverse = GxReverseTime::create(inner);
  EXPECT_EQ(3, runFrames(reverse, 0.5f, 10));
  EXPECT_EQ((ActionLog{"a start", "a 1.000", "a 0.500", "a 0.000", "a stop"}), log);
  EXPECT_EQ(1.0f, reverse->reverse()->getDuration());
  auto* copy = gxAutorelease(static_cast<GxReverseTime*>(reverse->copy()));
  log.clear();
  runFrames(copy, 1, 5);
  EXPECT_EQ("a# start", log.front());
}

TEST_F(GxActionCompositionTest, CompositesWithANullPartAreNotCreated) {
  // The plain GxActionInterval has no reverse of its own: it logs the message compared below and
  // gives null, and the sequence then refuses the null part.
  std::string out = captureStdout([&] {
    EXPECT_EQ(nullptr, GxSequence::createWithTwoActions(action(1, "a"), nullptr));
    // A part without a reverse makes the reversed sequence impossible.
    EXPECT_EQ(nullptr, GxSequence::createWithTwoActions(action(1, "a"), GxActionInterval::create(1))->reverse());
    EXPECT_EQ(nullptr, GxSpawn::createWithTwoActions(nullptr, action(1, "a")));
    EXPECT_EQ(nullptr, GxRepeat::create(nullptr, 2));
    EXPECT_EQ(nullptr, GxRepeatForever::create(nullptr));
    EXPECT_EQ(nullptr, GxReverseTime::create(nullptr));
    EXPECT_EQ(nullptr, GxTargetedAction::create(nullptr, nullptr));
  });
  // Only the reverse that is not supported is logged; the null checks are silent.
  EXPECT_EQ("Gx: Assert failed: GxIntervalAction: reverse not implemented.\n", out);
}

class GxTargetedActionTest : public GxEngineTest {};

TEST_F(GxTargetedActionTest, MovesTheForcedTargetWhileTheRunnerKeepsItsOwn) {
  GxNode* runner = GxNode::create();
  GxNode* forced = GxNode::create();
  GxTargetedAction* targeted = GxTargetedAction::create(forced, GxMoveBy::create(1, GxPoint(10, 0)));
  // One reference comes from creation and one is held by the targeted action, which keeps the node
  // alive for as long as the action needs it.
  EXPECT_EQ(2u, forced->retainCount());
  EXPECT_EQ(3, runFrames(targeted, 0.5f, 10, runner));
  EXPECT_POINT_EQ(GxPoint(10, 0), forced->getPosition());
  EXPECT_POINT_EQ(GxPoint(0, 0), runner->getPosition());
  EXPECT_EQ(runner, targeted->getTarget());  // stop leaves the runner in place

  auto* copy = gxAutorelease(static_cast<GxTargetedAction*>(targeted->copy()));
  EXPECT_EQ(forced, copy->getForcedTarget());
  runFrames(copy, 0.5f, 10, runner);
  // The move is relative, so the second run goes from 10 to 20. It also shows that the copy drives
  // the same node and not a duplicate of it.
  EXPECT_POINT_EQ(GxPoint(20, 0), forced->getPosition());
  // Starts out non-null, so the null check passes only if reverse() really returned null.
  GxActionInterval* none = copy;
  captureStdout([&] { none = copy->reverse(); });
  EXPECT_EQ(nullptr, none);
}

TEST_F(GxTargetedActionTest, WithoutAForcedTargetThePropertyActionsDoNothing) {
  const gxBezierConfig curve{GxPoint(10, 10), GxPoint(0, 10), GxPoint(10, 0)};
  GxFiniteTimeAction* actions[] = {
      GxRotateTo::create(1, 90),        GxRotateBy::create(1, 90),
      GxMoveBy::create(1, GxPoint(5, 5)), GxMoveTo::create(1, GxPoint(5, 5)),
      GxSkewTo::create(1, 10, 10),      GxSkewBy::create(1, 10, 10),
      GxJumpBy::create(1, GxPoint(5, 0), 5, 2), GxJumpTo::create(1, GxPoint(5, 0), 5, 2),
      GxBezierBy::create(1, curve),     GxBezierTo::create(1, curve),
      GxScaleTo::create(1, 2),          GxScaleBy::create(1, 2),
      GxBlink::create(1, 3),            GxFadeIn::create(1),
      GxFadeOut::create(1),             GxFadeTo::create(1, 10),
      GxTintTo::create(1, 1, 2, 3),     GxTintBy::create(1, 1, 2, 3),
  };
  GxNode* runner = GxNode::create();
  for (size_t i = 0; i < sizeof(actions) / sizeof(actions[0]); ++i) {
    SCOPED_TRACE(i);
    // The inner action gets a null target and must not fall back to the runner: a leaked GxMoveBy
    // would leave it at (5, 5), a leaked GxScaleTo at scale 2. Three frames show that the timeline
    // still runs to its end.
    EXPECT_EQ(3, runFrames(GxTargetedAction::create(nullptr, actions[i]), 0.5f, 10, runner));
    EXPECT_POINT_EQ(GxPoint(0, 0), runner->getPosition());
    EXPECT_EQ(1.0f, runner->getScaleX());
  }
}

}  // namespace
