/*
 * Tests the news view where pages open in an outside browser. The address goes to openURL, and the
 * waiting callback of the LambdaReceiver gets one answer without arguments in a later frame. If
 * the page cannot be opened, an alert runs from the MainDispatchQueue first, so that case has to
 * drain the queue before it runs the frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "framework/core/LambdaReceiver.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/platform/linux/NewsView.h"

namespace {

using zqplatform::NewsView;

class NewsViewTest : public zqtest::FrameworkTest {
 protected:
  // Adds a callback that stores the argument list of each answer, and returns the callback's id
  // for the view to answer to.
  int expectAnswer() {
    zqinternal::LambdaReceiver* receiver = zqinternal::LambdaReceiver::getInstance();
    return receiver->addCallback(
        [this](const std::vector<std::string>& arguments, uint64_t, unsigned char*) {
          answers.push_back(arguments);
          return false;
        },
        true);
  }
  std::vector<std::vector<std::string>> answers;
};

TEST_F(NewsViewTest, ThePageOpensOutsideAndTheViewAnswersOnceInTheNextFrame) {
  const int receiverId = zqinternal::LambdaReceiver::getInstance()->getReceiverId();
  const int callbackId = expectAnswer();
  const std::string log = zqtest::captureStderr(
      [&] { NewsView::createWithCallbackObject(receiverId, callbackId, "https://vorrak.example/news?webview"); });
  EXPECT_EQ(log, "FrameworkWrapper: openURL: https://vorrak.example/news?webview\n");
  EXPECT_TRUE(answers.empty()) << "no answer inside the call";
  frame();
  // One answer with an empty argument list, which is different from no answer at all.
  EXPECT_EQ(answers, (std::vector<std::vector<std::string>>{{}}));
  frame();
  EXPECT_EQ(answers.size(), 1u);
}

// A page no browser takes fails as a page that does not load: an error alert, then the answer.
TEST_F(NewsViewTest, APageThatCannotOpenShowsTheErrorAlertAndThenAnswers) {
  const int receiverId = zqinternal::LambdaReceiver::getInstance()->getReceiverId();
  const int callbackId = expectAnswer();
  // The refusal is logged inside the call, while the alert is only queued there.
  std::string log = zqtest::captureStderr([&] { NewsView::createWithCallbackObject(receiverId, callbackId, "file:///news"); });
  EXPECT_NE(log.find("openURL refused"), std::string::npos) << log;
  EXPECT_TRUE(answers.empty()) << "not before the alert";
  log = zqtest::captureStderr([&] { zqplatform::MainDispatchQueue::drain(); });
  EXPECT_NE(log.find("alert: Error: The news page could not be opened"), std::string::npos) << log;
  frame();
  EXPECT_EQ(answers, (std::vector<std::vector<std::string>>{{}}));
}

TEST_F(NewsViewTest, NobodyWaitingMeansNothingIsSent) {
  // Receiver id 0 means that nobody waits, whatever the callback id is.
  zqtest::captureStderr([&] { NewsView::createWithCallbackObject(0, 7, "https://vorrak.example/news"); });
  // The capture spans the frame because that is where a queued message would look for its
  // receiver.
  testing::internal::CaptureStdout();
  frame();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("No receiver found"), std::string::npos) << "a message to nobody would be logged";
}

}  // namespace
