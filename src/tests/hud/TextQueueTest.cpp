#include <gtest/gtest.h>

#include "hud/TextQueue.h"
#include "tests/core/CoreTestSupport.h"

namespace vorrak {
namespace {

/// Logs "changed <text>" (or "changed -") and "deleted <text>".
class QueueLog : public TextQueueListener {
 public:
  void onTextChanged(TextQueueEntry* entry) override { log.push_back("changed " + (entry ? entry->text : "-")); }
  void onTextDeleted(TextQueueEntry* entry) override { log.push_back("deleted " + entry->text); }
  test::Log log;
};

class TextQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { queue.addListener(&listener); }
  std::string current() const { return queue.getCurrent() ? queue.getCurrent()->text : "-"; }

  TextQueue queue;
  QueueLog listener;
};

TEST_F(TextQueueTest, ATextIsCurrentForItsTimeAfterItsDelay) {
  queue.addText(4, "later", 2.0f, 0.5f);
  queue.advance(0.4f);
  EXPECT_EQ(current(), "-");
  queue.advance(0.2f);
  EXPECT_EQ(current(), "later");
  EXPECT_EQ(queue.getCurrentKey(), TextQueue::kDefaultKey);
  queue.advance(1.9f);
  EXPECT_EQ(current(), "later");
  queue.advance(0.2f);
  EXPECT_EQ(current(), "-");
  // An idle queue tells its listeners there is no text on every advance.
  EXPECT_EQ(listener.log, (test::Log{"changed -", "changed later", "deleted later", "changed -", "changed -"}));
}

TEST_F(TextQueueTest, KeysDecideWhoReplacesWhom) {
  // A hint (key 2, stays) is replaced by a due text of key 3 at once; a hint arriving while that
  // text is current waits until its time has run out.
  queue.addEntry(9, "hint", TextQueueEntry::kStays, 2, 0, 0);
  queue.advance(0.1f);
  EXPECT_EQ(current(), "hint");
  queue.advance(30);
  EXPECT_EQ(current(), "hint");  // flag bit 0: its time is ignored
  queue.addText(4, "news");
  queue.advance(0.1f);
  EXPECT_EQ(current(), "news");
  queue.addEntry(9, "second hint", TextQueueEntry::kStays, 2, 0, 0);
  queue.advance(0.5f);
  EXPECT_EQ(current(), "news");
  queue.advance(0.6f);
  EXPECT_EQ(current(), "second hint");
  // A quest message (key 5, 8 s) replaces the hint at once.
  queue.addEntry(7, "quest", 0, 5, 8, 0);
  queue.advance(0.1f);
  EXPECT_EQ(current(), "quest");
  EXPECT_EQ(queue.getCurrentKey(), 5);
}

TEST_F(TextQueueTest, KeyZeroNeverComesDueAndRemovalKnowsWhatTheQueueHolds) {
  TextQueueEntry* parked = queue.addEntry(4, "parked", 0, 0, 1, 0);
  queue.advance(1);
  EXPECT_EQ(current(), "-");
  EXPECT_EQ(queue.getWaitingCount(), 1u);

  TextQueueEntry stranger(4, "stranger", 0, 1, 0);
  EXPECT_FALSE(queue.removeEntry(&stranger));
  EXPECT_FALSE(queue.removeEntry(nullptr));
  EXPECT_TRUE(queue.removeEntry(parked));
  EXPECT_EQ(queue.getWaitingCount(), 0u);

  TextQueueEntry* shown = queue.addEntry(4, "shown", TextQueueEntry::kStays, 3, 0, 0);
  queue.advance(0);
  listener.log.clear();
  EXPECT_TRUE(queue.removeEntry(shown));
  EXPECT_EQ(listener.log, (test::Log{"deleted shown", "changed -"}));
  EXPECT_FALSE(queue.removeEntry(shown));
}

}  // namespace
}  // namespace vorrak
