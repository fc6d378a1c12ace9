/*
 * Checks the shared dispatcher that passes keyboard input on to its delegates. Delegates join its
 * list when constructed and leave it when destroyed; keyboard notifications go to the whole list,
 * text and deletions only to the attached delegate. The recording delegates of a test write to one
 * log, so a single vector shows the order of events between them. The dispatcher outlives each
 * test, so what a test leaves attached or listed would carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_input/GxTextInputDispatcher.h"

namespace {

using gx::GxTextInputDispatcher;

// Records what it is told, under its name, in a shared log.
class RecordingDelegate : public gx::GxIMEDelegate {
 public:
  // The log is borrowed and must outlive the delegate; the tests declare it first so that it is
  // destroyed last.
  RecordingDelegate(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
  bool canAttachWithIME() override { return canAttach; }
  bool canDetachWithIME() override { return canDetach; }
  void didAttachWithIME() override { m_log->push_back(m_name + " attached"); }
  void didDetachWithIME() override { m_log->push_back(m_name + " detached"); }
  void insertText(const char* text, int length) override {
    m_log->push_back(m_name + " insert " + std::string(text, length));
  }
  void deleteBackward() override { m_log->push_back(m_name + " delete"); }
  void keyboardWillShow(gx::GxKeyboardNotificationInfo& info) override {
    // The cast to int logs 216 instead of the "216.000000" that std::to_string gives for a float.
    m_log->push_back(m_name + " will show " + std::to_string(static_cast<int>(info.end.size.height)));
  }
  void keyboardDidHide(gx::GxKeyboardNotificationInfo&) override { m_log->push_back(m_name + " did hide"); }

  bool canAttach = true;
  bool canDetach = true;

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
};

GxTextInputDispatcher* dispatcher() { return GxTextInputDispatcher::sharedDispatcher(); }

TEST(GxTextInputDispatcherTest, DelegatesAreListedForTheirLifeNewestFirst) {
  std::vector<std::string> log;
  // Sizes are compared with this count because the shared list need not be empty at the start.
  const size_t before = dispatcher()->getDelegates().size();
  {
    RecordingDelegate a(&log, "a");
    RecordingDelegate b(&log, "b");
    ASSERT_EQ(dispatcher()->getDelegates().size(), before + 2);
    EXPECT_EQ(dispatcher()->getDelegates()[0], &b);
    // Adding a listed delegate again must not give it a second entry, or it would hear each
    // notification twice.
    dispatcher()->addDelegate(&a);
    EXPECT_EQ(dispatcher()->getDelegates().size(), before + 2);

    gx::GxKeyboardNotificationInfo info;
    info.end = gx::GxRect(0, 0, 320, 216);
    dispatcher()->dispatchKeyboardWillShow(info);
    dispatcher()->dispatchKeyboardDidHide(info);
    EXPECT_EQ(log, (std::vector<std::string>{"b will show 216", "a will show 216", "b did hide", "a did hide"}));

    // Attached just before the block ends, so that it is destroyed while still holding the
    // attachment.
    ASSERT_TRUE(a.attachWithIME());
  }
  // Destroying the attached delegate cleared the attachment.
  EXPECT_EQ(dispatcher()->getAttachedDelegate(), nullptr);
  EXPECT_EQ(dispatcher()->getDelegates().size(), before);
}

TEST(GxTextInputDispatcherTest, AttachingSwitchesOnlyWhenBothAgree) {
  std::vector<std::string> log;
  RecordingDelegate first(&log, "first");
  RecordingDelegate second(&log, "second");

  first.canAttach = false;
  EXPECT_FALSE(first.attachWithIME());
  first.canAttach = true;
  ASSERT_TRUE(first.attachWithIME());

  // Now the holder refuses to let go; a few lines on it agrees but the newcomer refuses. Either
  // refusal is enough to leave the first attached.
  first.canDetach = false;
  EXPECT_FALSE(second.attachWithIME());
  first.canDetach = true;
  second.canAttach = false;
  EXPECT_FALSE(second.attachWithIME());
  EXPECT_EQ(dispatcher()->getAttachedDelegate(), &first);

  second.canAttach = true;
  ASSERT_TRUE(second.attachWithIME());
  // Just three entries, so the failed attempts notified nobody. The old delegate is told before
  // the new one.
  EXPECT_EQ(log, (std::vector<std::string>{"first attached", "first detached", "second attached"}));

  // Only the attached delegate can detach, and only when it agrees.
  EXPECT_FALSE(first.detachWithIME());
  second.canDetach = false;
  EXPECT_FALSE(second.detachWithIME());
  second.canDetach = true;
  EXPECT_TRUE(second.detachWithIME());
  EXPECT_EQ(dispatcher()->getAttachedDelegate(), nullptr);
}

TEST(GxTextInputDispatcherTest, TextReachesOnlyTheAttachedDelegate) {
  std::vector<std::string> log;
  RecordingDelegate idle(&log, "idle");
  RecordingDelegate typing(&log, "typing");

  // With nobody attached, input is dropped and not kept for the next delegate to attach.
  dispatcher()->dispatchInsertText("x", 1);
  dispatcher()->dispatchDeleteBackward();
  EXPECT_TRUE(log.empty());

  ASSERT_TRUE(typing.attachWithIME());
  dispatcher()->dispatchInsertText("hey", 3);
  // Zero length and null text have to be stopped by the dispatcher, since the delegate builds a
  // string from whatever it receives.
  dispatcher()->dispatchInsertText("ignored", 0);
  dispatcher()->dispatchInsertText(nullptr, 3);
  dispatcher()->dispatchDeleteBackward();
  EXPECT_EQ(log, (std::vector<std::string>{"typing attached", "typing insert hey", "typing delete"}));
  // Taking the attached delegate off the list ends its attachment too, although the object is
  // still alive.
  dispatcher()->removeDelegate(&typing);
  EXPECT_EQ(dispatcher()->getAttachedDelegate(), nullptr);
}

}  // namespace
