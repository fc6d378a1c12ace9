/*
 * Tests system dialogs, sharing and toasts where no window system answers. Dialogs and sharing
 * report to a callback of the LambdaReceiver, while toasts become children of the director's
 * notification node and leave it after their time. The platform work runs when the
 * MainDispatchQueue is drained and an answer is delivered by a frame, so the cases drain first and
 * run the frame after it.
 */
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "base/GxArray.h"
#include "nodes/GxNode.h"

namespace {

using zqplatform::FrameworkWrapper;
using zqplatform::MainDispatchQueue;

class SystemDialogTest : public zqtest::FrameworkTest {
 protected:
  // Shows a dialog as a service would and returns its answers.
  std::vector<std::string> ask(const std::string& defaultButton, const std::string& cancelButton) {
    std::vector<std::string> answers;
    zqinternal::LambdaReceiver* receiver = zqinternal::LambdaReceiver::getInstance();
    const int callback = receiver->addCallback(
        [&answers](const std::vector<std::string>& arguments, uint64_t, unsigned char*) {
          // Appends the arguments of each answer, so a dialog that answered twice would show as
          // two entries.
          answers.insert(answers.end(), arguments.begin(), arguments.end());
          return false;
        },
        true);
    FrameworkWrapper::displaySystemDialog(receiver->getReceiverId(), callback, "Title", "Message", defaultButton,
                                          cancelButton);
    // Draining lets the dialog answer and the frame delivers that answer; the other way round the
    // result would still be empty on return.
    MainDispatchQueue::drain();
    frame();
    return answers;
  }
};

TEST_F(SystemDialogTest, WithoutAWindowTheDialogAnswersFromTheSetting) {
  using Answers = std::vector<std::string>;
  // "1" names the default button and "0" the cancel button, which is chosen while the setting is
  // off.
  EXPECT_EQ(ask("OK", "Cancel"), Answers{"0"});
  zqplatform::platformSettings().headlessDialogChoosesDefault = true;
  EXPECT_EQ(ask("OK", "Cancel"), Answers{"1"});
  // One button answers with itself whatever the setting says.
  EXPECT_EQ(ask("OK", ""), Answers{"1"});
  // The settings are shared, so this restores the value the first check relied on. A lone cancel
  // button then answers "0".
  zqplatform::platformSettings().headlessDialogChoosesDefault = false;
  EXPECT_EQ(ask("", "Cancel"), Answers{"0"});
}

TEST_F(SystemDialogTest, ADialogWithoutButtonsShowsNothing) {
  const size_t before = MainDispatchQueue::pendingCount();
  EXPECT_TRUE(ask("", "").empty());
  EXPECT_EQ(before, MainDispatchQueue::pendingCount());
}

TEST_F(SystemDialogTest, WithoutAShareSheetSharingAnswersAtOnce) {
  bool answered = false;
  zqinternal::LambdaReceiver* receiver = zqinternal::LambdaReceiver::getInstance();
  const int callback = receiver->addCallback(
      [&answered](const std::vector<std::string>& arguments, uint64_t, unsigned char*) {
        // True only if an answer came and carried no arguments.
        answered = arguments.empty();
        return false;
      },
      true);
  zqtest::captureStderr([&] { FrameworkWrapper::share(receiver->getReceiverId(), callback, "Vorrak", "Join me", ""); });
  MainDispatchQueue::drain();
  frame();
  EXPECT_TRUE(answered);
}

class ToastTest : public zqtest::FrameworkGLTest {
 protected:
  void SetUp() override {
    FrameworkGLTest::SetUp();
    overlay = gx::GxNode::create();
    director->setNotificationNode(overlay);
    // The overlay is entered by hand here and left by hand in TearDown, so the two calls have to
    // stay a pair.
    overlay->onEnter();
  }
  void TearDown() override {
    overlay->onExit();
    FrameworkTest::TearDown();
  }
  gx::GxNode* overlay = nullptr;
};

TEST_F(ToastTest, AToastShowsForFiveOrThreeSeconds) {
  // Duration 1 shows the toast for five seconds; 2 and 0 both show it for three.
  const struct {
    int duration;
    double shown;
  } cases[] = {{1, 5.0}, {2, 3.0}, {0, 3.0}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.duration);
    FrameworkWrapper::displayToast("Saved", row.duration);
    MainDispatchQueue::drain();
    frame(0);  // starts the toast's actions
    ASSERT_EQ(overlay->getChildrenCount(), 1u);
    // Stops just short of the end and then steps past it: 4.9 s and 5.1 s for the first row, 2.9 s
    // and 3.1 s for the others.
    frame(row.shown - 0.1);
    EXPECT_EQ(overlay->getChildrenCount(), 1u);
    frame(0.2);
    EXPECT_EQ(overlay->getChildrenCount(), 0u);
  }
}

TEST_F(ToastTest, ALongTextWrapsInsideTheWindow) {
  std::string text;
  // Sixty words of nine characters make 540, too many for one line of the window.
  for (int word = 0; word < 60; ++word) text += "progress ";
  FrameworkWrapper::displayToast(text, 1);
  MainDispatchQueue::drain();
  ASSERT_EQ(overlay->getChildrenCount(), 1u);
  auto* toast = static_cast<gx::GxNode*>(overlay->getChildren()->objectAtIndex(0));
  const gx::GxSize window = director->getWinSize();
  EXPECT_GE(toast->getPositionX(), 0.0f);
  EXPECT_LE(toast->getPositionX() + toast->getContentSize().width, window.width);
  // The time of this toast has not run out, so it is removed by hand.
  overlay->removeAllChildren();
}

TEST_F(ToastTest, WithoutAnOverlayTheToastIsLogged) {
  // With no node to hold it, the text goes to stderr when the queue is drained.
  director->setNotificationNode(nullptr);
  FrameworkWrapper::displayToast("Saved", 1);
  const std::string log = zqtest::captureStderr([] { MainDispatchQueue::drain(); });
  EXPECT_EQ(log, "FrameworkWrapper: toast: Saved\n");
  director->setNotificationNode(overlay);
}

}  // namespace
