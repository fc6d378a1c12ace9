/*
 * Tests the receiver that keeps callbacks under integer ids and runs them when a native message
 * with that id arrives. A test adds a callback, sends a message to the receiver's id through
 * answer(), and calls frame() to have it delivered. A callback's return value says who releases
 * the message bytes, and the flag given at registration says whether the entry goes after one
 * answer. Callback entries outlive the receiver object, while messages are addressed to one
 * receiver id.
 */
#include <string>
#include <vector>

#include "GxEngineTest.h"
#include "framework/core/LambdaReceiver.h"

namespace {

using zqinternal::LambdaReceiver;
using zqinternal::NativeMessageHandler;

class LambdaReceiverTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    receiver = LambdaReceiver::getInstance();
    receiver->registerReceiver();
  }
  void TearDown() override {
    LambdaReceiver::purgeInstance();
    GxEngineTest::TearDown();
  }
  // Answers a callback as the platform side does: the callback id is the message kind.
  void answer(int callbackId, std::vector<std::string> args = {}, const std::string& bytes = "") {
    // This queues the message and returns; the callback runs in a later frame(), so results must
    // be checked after that call.
    zqplatform::NativeMessageHandler::fireNativeCallback(receiver->getReceiverId(), callbackId, "", args, bytes.data(),
                                                         bytes.size());
  }
  LambdaReceiver* receiver = nullptr;
};

TEST_F(LambdaReceiverTest, OneShotEntryRunsOnceAndPersistentOneStays) {
  std::vector<std::string> calls;
  const int once = receiver->addCallback(
      [&](const std::vector<std::string>& args, uint64_t, unsigned char*) {
        calls.push_back("once " + args.at(0));
        return false;
      },
      true);
  const int always = receiver->addCallback(
      [&](const std::vector<std::string>&, uint64_t, unsigned char*) {
        calls.push_back("always");
        return false;
      },
      false);
  // Ids are handed out in sequence, and one-shot and persistent entries share the same count.
  EXPECT_EQ(always, once + 1);
  answer(once, {"a"});
  answer(once, {"b"}, "unread bytes");  // gone: answered false, bytes released
  answer(always);
  answer(always);
  frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"once a", "always", "always"}));
}

TEST_F(LambdaReceiverTest, CallbackThatAnswersTrueOwnsTheBytes) {
  std::string seen;
  const int id = receiver->addCallback(
      [&](const std::vector<std::string>&, uint64_t length, unsigned char* data) {
        seen.assign(reinterpret_cast<char*>(data), length);
        // Returning true means the callback has taken the bytes, so it has to free them itself,
        // with delete[] because they are an array. After returning false it must leave them alone.
        delete[] data;
        return true;
      },
      true);
  answer(id, {}, "payload");
  frame();
  EXPECT_EQ(seen, "payload");
}

TEST_F(LambdaReceiverTest, CallbackMayAddCallbacksAndEmptyFunctionAnswersFalse) {
  int nested = 0;
  int nestedCalls = 0;
  const int outer = receiver->addCallback(
      [&](const std::vector<std::string>&, uint64_t, unsigned char*) {
        nested = receiver->addCallback(
            [&](const std::vector<std::string>&, uint64_t, unsigned char*) { return ++nestedCalls, false; }, true);
        return false;
      },
      true);
  const int empty = receiver->addCallback(nullptr, true);
  answer(outer);
  frame();
  // The outer callback runs inside frame(), after the empty entry was added, so the id it obtains
  // is the higher one. Adding an entry while another is being run must not disturb the running
  // one.
  ASSERT_GT(nested, empty);
  answer(nested);
  answer(empty, {}, "freed by the handler");
  frame();
  EXPECT_EQ(nestedCalls, 1);
  EXPECT_FALSE(receiver->receiveNativeMessage(empty, "", {}, 0, nullptr)) << "removed after its one answer";
}

TEST_F(LambdaReceiverTest, PurgedReceiverHearsNothing) {
  int calls = 0;
  const int id = receiver->addCallback(
      [&](const std::vector<std::string>&, uint64_t, unsigned char*) { return ++calls, false; }, false);
  const int oldId = receiver->getReceiverId();
  answer(id);
  LambdaReceiver::purgeInstance();
  receiver = LambdaReceiver::getInstance();
  receiver->registerReceiver();
  EXPECT_NE(receiver->getReceiverId(), oldId);
  // The message was queued for the old receiver id before the purge. Delivery looks the id up in
  // this frame, finds no receiver and logs that instead of passing the message to the new object.
  const std::string log = gxtest::captureStdout([&] { frame(); });
  EXPECT_EQ(log, "Gx: No receiver found: " + std::to_string(oldId) + "i\n");
  EXPECT_EQ(calls, 0);
  answer(id);  // the entries belong to the run, not to one receiver object
  frame();
  EXPECT_EQ(calls, 1);
}

}  // namespace
