/*
 * Tests the queue that runs work and timers on the main thread whenever it is drained. Work may be
 * queued from other threads, but nothing runs until drain(), which the frame driver calls once
 * attached. Most tests replace the clock with a member that step() advances, so timers fire at
 * exact times without waiting. The queue is shared process state, so the fixture drains it and
 * removes its clock after each test.
 */
#include <string>
#include <thread>
#include <vector>

#include "GxEngineTest.h"
#include "framework/core/MainDispatchQueue.h"
#include "platform/linux/GxDirectorCaller.h"

namespace {

using zqplatform::MainDispatchQueue;

class MainDispatchQueueTest : public testing::Test {
 protected:
  void SetUp() override {
    MainDispatchQueue::setClock([this] { return now; });
  }
  void TearDown() override {
    // Leftover work may refer to members of the fixture, so it is run while they still exist and
    // before the fake clock is taken away.
    MainDispatchQueue::drain();
    MainDispatchQueue::setClock(nullptr);
  }
  // Advances the fake clock, then drains as a frame would.
  void step(double seconds) {
    now += seconds;
    MainDispatchQueue::drain();
  }
  double now = 100.0;
  std::vector<std::string> log;
};

TEST_F(MainDispatchQueueTest, WorkRunsInOrderAtTheNextDrainAndWorkItQueuesWaits) {
  MainDispatchQueue::async([&] {
    log.push_back("first");
    MainDispatchQueue::async([&] { log.push_back("queued while draining"); });
  });
  std::thread worker([&] { MainDispatchQueue::async([&] { log.push_back("from worker"); }); });
  // Joining first makes the worker's item certain to be queued, and queued second, before the
  // count is checked.
  worker.join();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(MainDispatchQueue::pendingCount(), 2u);
  MainDispatchQueue::drain();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "from worker"}));
  MainDispatchQueue::drain();
  EXPECT_EQ(log.back(), "queued while draining");
}

TEST_F(MainDispatchQueueTest, TimersFireOnTheInjectedClock) {
  const int once = MainDispatchQueue::scheduleTimer(2.0, false, [&] { log.push_back("once"); });
  const int every = MainDispatchQueue::scheduleTimer(1.0, true, [&] { log.push_back("every"); });
  const int cancelled = MainDispatchQueue::scheduleTimer(1.0, false, [&] { log.push_back("cancelled"); });
  MainDispatchQueue::cancelTimer(cancelled);
  step(0.5);
  EXPECT_TRUE(log.empty());
  step(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"every"}));
  step(1.0);
  // Both timers are due at 102, and the one scheduled first runs first.
  EXPECT_EQ(log, (std::vector<std::string>{"every", "once", "every"})) << "earliest fire time first";
  log.clear();
  step(3.5);  // a stall: the repeating timer fires once and skips what it missed
  EXPECT_EQ(log, (std::vector<std::string>{"every"}));
  // The repeating timer was due at 103 and fired late at 105.5. It stays on its one second grid,
  // so its next time is 106.
  step(0.5);  // next fire at 106, not 105.5 + 1
  EXPECT_EQ(log.size(), 2u);
  MainDispatchQueue::cancelTimer(every);
  MainDispatchQueue::cancelTimer(once);  // already fired: ignored
  step(10.0);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(MainDispatchQueueTest, TimerCancelledByAnEarlierOneInTheSameDrainDoesNotFire) {
  int second = 0;
  MainDispatchQueue::scheduleTimer(1.0, false, [&] {
    log.push_back("first");
    // The id is captured by reference because second is assigned after this timer is scheduled.
    // Both timers, due at 101 and 101.5, are overdue at 105, so the cancellation must count within
    // the running drain.
    MainDispatchQueue::cancelTimer(second);
  });
  second = MainDispatchQueue::scheduleTimer(1.5, false, [&] { log.push_back("second"); });
  step(5.0);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

class MainDispatchQueueFrameTest : public gxtest::GxEngineTest {
 protected:
  void TearDown() override {
    gx::GxDirectorCaller::destroy();
    GxEngineTest::TearDown();
  }
};

TEST_F(MainDispatchQueueFrameTest, FrameDriverDrainsAfterTheMainLoop) {
  std::vector<std::string> order;
  MainDispatchQueue::attachToFrameDriver();
  MainDispatchQueue::async([&] { order.push_back("main queue"); });
  director->queueOnGLThread([&] { order.push_back("director queue"); });
  gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
  // The director's work was queued later but runs first, because the drain comes after the
  // director's main loop in the same doCaller().
  EXPECT_EQ(order, (std::vector<std::string>{"director queue", "main queue"}));
}

}  // namespace
