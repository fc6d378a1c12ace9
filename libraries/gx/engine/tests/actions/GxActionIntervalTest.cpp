/*
 * Pins down how interval actions turn frame times into progress. The first step after a start
 * reports progress 0 whatever the frame time; later steps add up time, and the result is clamped
 * to 1. A recording action stores each progress it receives, and runFrames returns the frame on
 * which it was done. The rest covers restarting, copying, reversing and the defaults of the base
 * class.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "GxActionTestSupport.h"
#include "GxTestSupport.h"
#include "actions/GxActionInterval.h"

using namespace gx;
using namespace gxtest;

namespace {

class GxActionIntervalTest : public GxPoolTest {
 protected:
  ActionLog log;
};

TEST_F(GxActionIntervalTest, OneSecondAtSixtyFramesShowsZeroFirstAndIsDoneOnFrame61) {
  // The frame clock ticks in whole microseconds, as the director measures frames.
  RecordingAction* action = RecordingAction::create(1, &log, "a");
  // The first frame counts as time 0. The other 60 add up to 60 · 0.016667 = 1.00002 s, which
  // passes the duration on frame 61.
  EXPECT_EQ(61, runFrames(action, 16667 / 1e6f, 200));
  ASSERT_EQ(61u, action->m_updates.size());
  EXPECT_EQ(0.0f, action->m_updates.front());
  EXPECT_EQ(1.0f, action->m_updates.back());
  EXPECT_EQ("a stop", log.back());
  // Sixty single-precision sums of 1/60 stay just below 1 s: one frame later.
  EXPECT_EQ(62, runFrames(action, 1.0f / 60, 200));
}

TEST_F(GxActionIntervalTest, TimeTable) {
  struct Row {
    float duration;
    float dt;
    // The frame on which the action is done, or -1 when it does not finish within the run.
    int doneFrame;
    std::vector<float> updates;
  };
  const Row rows[] = {
      {0, 0.5f, 2, {0, 1}},  // zero duration: t = 0, then t = 1
      {1, 0.25f, 5, {0, 0.25f, 0.5f, 0.75f, 1}},
      {1, 0.4f, 4, {0, 0.4f, 0.8f, 1}},  // overshoot is clamped to 1
      {2, 1.5f, 3, {0, 0.75f, 1}},
      {1, 0, -1, {0, 0, 0, 0}},  // no time passes: never done
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "duration " << row.duration << " dt " << row.dt);
    ActionLog rowLog;
    RecordingAction* action = RecordingAction::create(row.duration, &rowLog, "a");
    // The frame limit equals the number of expected updates, so the run cannot record more than
    // the row lists. For 2 s at 1.5 s per frame, the times 0, 1.5 and 3 give 0, 0.75 and a clamped
    // 1.
    EXPECT_EQ(row.doneFrame, runFrames(action, row.dt, static_cast<int>(row.updates.size())));
    EXPECT_EQ(row.updates, action->m_updates);
  }
}

TEST_F(GxActionIntervalTest, ZeroDurationIsStoredAsEpsilonNegativeUnchanged) {
  EXPECT_EQ(FLT_EPSILON, GxActionInterval::create(0)->getDuration());
  EXPECT_EQ(-2.0f, GxActionInterval::create(-2)->getDuration());
  EXPECT_EQ(FLT_EPSILON, GxDelayTime::create(0)->getDuration());
}

TEST_F(GxActionIntervalTest, StartingAgainBeginsFromTheStart) {
  RecordingAction* action = RecordingAction::create(1, &log, "a");
  runFrames(action, 0.5f, 10);
  // Drops the values of the first run, so that the comparison sees the second alone.
  action->m_updates.clear();
  EXPECT_EQ(3, runFrames(action, 0.5f, 10));
  EXPECT_EQ((std::vector<float>{0, 0.5f, 1}), action->m_updates);
}

TEST_F(GxActionIntervalTest, BaseReverseAssertsAndGivesNull) {
  GxActionInterval* action = GxActionInterval::create(1);
  // Starts as non-null, so the null checked below must come from reverse().
  GxActionInterval* reversed = action;
  std::string out = captureStdout([&] { reversed = action->reverse(); });
  EXPECT_EQ(nullptr, reversed);
  EXPECT_NE(std::string::npos, out.find("Assert failed: GxIntervalAction: reverse not implemented."));
}

TEST_F(GxActionIntervalTest, BaseUpdateLogsAndAmplitudeIsZero) {
  GxActionInterval* action = GxActionInterval::create(1);
  std::string out = captureStdout([&] { runFrames(action, 1, 5); });
  EXPECT_NE(std::string::npos, out.find("[Action update]. override me"));
  // Starts at 1 so that the expected 0 is known to be the returned value.
  float amplitude = 1;
  captureStdout([&] { amplitude = action->getAmplitudeRate(); });
  EXPECT_EQ(0.0f, amplitude);
}

TEST_F(GxActionIntervalTest, CopyCarriesTagAndDurationAndStartsFresh) {
  GxDelayTime* delay = GxDelayTime::create(2);
  delay->setTag(7);
  // One frame leaves the delay started but unfinished, and the copy is taken in that state.
  runFrames(delay, 1, 1);
  auto* copy = gxAutorelease(static_cast<GxDelayTime*>(delay->copy()));
  // Autoreleasing does not raise the count: the single reference is the one copy() returned, now
  // owed to the pool.
  EXPECT_EQ(1u, copy->retainCount());
  EXPECT_EQ(7, copy->getTag());
  EXPECT_EQ(2.0f, copy->getDuration());
  EXPECT_EQ(0.0f, copy->getElapsed());
  EXPECT_EQ(2.0f, delay->reverse()->getDuration());
}

TEST_F(GxActionIntervalTest, ExtraActionIsAlwaysDoneAndReversesToItsKind) {
  ExtraAction* extra = ExtraAction::create();
  EXPECT_TRUE(extra->isDone());
  EXPECT_EQ(0.0f, extra->getDuration());
  EXPECT_NE(nullptr, dynamic_cast<ExtraAction*>(extra->reverse()));
}

}  // namespace
