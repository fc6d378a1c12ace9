/*
 * Checks how observers are registered, found by name and reached by posts on the one shared
 * notification center. A test registers plain objects as targets with handler numbers, then reads
 * the lookups, or posts a name and inspects what a recording script engine logged. The center is
 * shared state, so the fixture purges it after each test and fetches it anew for the next.
 */
#include <string>
#include <vector>

#include "GxRecordingScriptEngine.h"
#include "GxTestSupport.h"
#include "nodes/GxNotificationCenter.h"

using gx::GxNotificationCenter;
using gx::GxObject;

namespace {

using Log = std::vector<std::string>;

class GxNotificationCenterTest : public gxtest::GxPoolTest {
 protected:
  // Purging comes before the base teardown, while the target objects, which are members of the
  // fixture, still exist.
  void TearDown() override {
    GxNotificationCenter::purgeNotificationCenter();
    GxPoolTest::TearDown();
  }
  GxNotificationCenter* center = GxNotificationCenter::sharedNotificationCenter();
  GxObject t1, t2, t3, senderA, senderB;
};

TEST_F(GxNotificationCenterTest, SharedCenterLivesUntilPurged) {
  EXPECT_EQ(GxNotificationCenter::sharedNotificationCenter(), center);
  EXPECT_EQ(center->getScriptHandler(), 0);
}

TEST_F(GxNotificationCenterTest, SameTargetAndNameRegisterOnce) {
  center->registerScriptObserver(&t1, 5, "x");
  // Same target and name as before, so this call is dropped: handler 5 stays and one removal is
  // counted, not two.
  center->registerScriptObserver(&t1, 6, "x");
  EXPECT_EQ(center->getObserverHandlerByName("x"), 5);
  EXPECT_EQ(center->removeAllObservers(&t1), 1);
  EXPECT_EQ(center->getObserverHandlerByName("x"), -1);
}

TEST_F(GxNotificationCenterTest, HandlerLookupTable) {
  center->registerScriptObserver(&t1, 0, "zero");
  center->registerScriptObserver(&t2, 7, "seven");
  center->registerScriptObserver(&t3, 8, "seven");
  struct Row {
    const char* name;
    int expected;
  };
  // 0 is a valid handler, so a miss has to be -1. Case counts, and of the two observers of "seven"
  // the earlier one, 7, wins.
  for (const Row& row : {Row{"", -1}, Row{"zero", 0}, Row{"seven", 7}, Row{"absent", -1}, Row{"Seven", -1}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(center->getObserverHandlerByName(row.name), row.expected);
  }
  EXPECT_EQ(center->getObserverHandlerByName(nullptr), -1);
  center->unregisterScriptObserver(&t2, "seven");
  EXPECT_EQ(center->getObserverHandlerByName("seven"), 8);
}

TEST_F(GxNotificationCenterTest, PostingReachesObserversOfTheName) {
  gxtest::GxScopedScriptEngine engine;
  center->registerScriptObserver(&t1, 1, "x");
  center->registerScriptObserver(&t2, 2, "x");
  center->registerScriptObserver(&t3, 3, "y");
  Log handlers;
  engine->onNotification = [&](int handler) { handlers.push_back(std::to_string(handler)); };
  center->postNotification("x", &senderA);  // observers without an object hear every sender
  center->postNotification("y");
  center->postNotification("z");
  EXPECT_EQ(engine->events, (Log{"notification x", "notification x", "notification y"}));
  // The script side looks the handler up by name, so the first one registered runs each time.
  EXPECT_EQ(handlers, (Log{"1", "1", "3"}));
}

TEST_F(GxNotificationCenterTest, HandlerUnregisteringItselfDoesNotStopThePost) {
  gxtest::GxScopedScriptEngine engine;
  center->registerScriptObserver(&t1, 1, "x");
  center->registerScriptObserver(&t2, 2, "x");
  center->registerScriptObserver(&t3, 3, "x");
  // The first call removes t1 and t2 in mid-post, yet three events still arrive; only the next
  // post is down to t3.
  engine->onNotification = [&](int) {
    center->unregisterScriptObserver(&t1, "x");
    center->unregisterScriptObserver(&t2, "x");
  };
  center->postNotification("x");
  EXPECT_EQ(engine->events.size(), 3u);
  engine->events.clear();
  center->postNotification("x");
  EXPECT_EQ(engine->events.size(), 1u);
}

}  // namespace
