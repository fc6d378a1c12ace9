/*
 * Tests how messages from platform code reach their receivers. A message fired with a receiver id
 * waits in a queue until the director's next frame, which hands it to receiveNativeMessage of the
 * receiver registered under that id. The fixture registers one recording receiver for each test,
 * and the cases check order, ids, copying and who frees the heap buffer that may travel with a
 * message. A fired buffer belongs to the handler until a receiver takes it over by returning true.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "GxEngineTest.h"
#include "GxSanitizerSupport.h"
#include "framework/core/LambdaReceiver.h"
#include "framework/core/NativeMessageHandler.h"

namespace {

using zqinternal::NativeMessageHandler;

struct Received {
  int kind;
  std::string moduleId;
  std::vector<std::string> args;
  uint64_t dataLength;
  std::string bytes;
  // Tells a null buffer from one of no bytes, since both leave the bytes string empty.
  bool hadData;
};

// Records every message; keeps the buffer when told to, and frees it itself at the end.
class RecordingReceiver : public zqinternal::NativeMessageReceiverInterface {
 public:
  ~RecordingReceiver() override {
    for (unsigned char* data : kept) delete[] data;
  }
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override {
    // The bytes are copied before answering, because after a false answer the handler frees the
    // buffer.
    messages.push_back({kind, moduleId, args, dataLength,
                        data ? std::string(reinterpret_cast<char*>(data), dataLength) : std::string(),
                        data != nullptr});
    if (keep && data) kept.push_back(data);
    // True takes the buffer over, so it must already be in kept; false leaves the release to the
    // handler.
    return keep;
  }
  std::vector<Received> messages;
  std::vector<unsigned char*> kept;
  bool keep = false;
};

// Allocates with new[] because the buffer is later freed with delete[]. No terminator is added, so
// the caller has to fire the exact length with it: "abc" goes with 3.
unsigned char* bytes(const std::string& text) {
  auto* data = new unsigned char[text.size()];
  std::memcpy(data, text.data(), text.size());
  return data;
}

class NativeMessageHandlerTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    // The id differs from test to test, because ids are not reused within the process; the cases
    // therefore count from id and not from a fixed number.
    id = NativeMessageHandler::registerReceiver(&receiver);
  }
  void TearDown() override {
    // The registry was given the address of a member of this fixture, so the entry has to go
    // before the fixture does.
    NativeMessageHandler::unregisterReceiver(id);
    GxEngineTest::TearDown();
  }
  RecordingReceiver receiver;
  int id = 0;
};

TEST_F(NativeMessageHandlerTest, DeliversOnTheNextFrameInOrderOfSending) {
  NativeMessageHandler::fireNativeCallback(id, 3, "Module", {"7", "text"}, 0, nullptr);
  // The worker is joined before the frame runs, which fixes the order of the two messages. This
  // overload is called without arguments or data and has to deliver an empty list.
  std::thread worker([this] { zqplatform::NativeMessageHandler::fireNativeCallback(id, 4, "Other"); });
  worker.join();
  EXPECT_TRUE(receiver.messages.empty()) << "never inside the call";
  frame();
  ASSERT_EQ(receiver.messages.size(), 2u);
  EXPECT_EQ(receiver.messages[0].kind, 3);
  EXPECT_EQ(receiver.messages[0].moduleId, "Module");
  EXPECT_EQ(receiver.messages[0].args, (std::vector<std::string>{"7", "text"}));
  EXPECT_EQ(receiver.messages[0].dataLength, 0u);
  EXPECT_FALSE(receiver.messages[0].hadData);
  EXPECT_EQ(receiver.messages[1].kind, 4);
  EXPECT_TRUE(receiver.messages[1].args.empty());
}

TEST_F(NativeMessageHandlerTest, LaterReceiversGetHigherIds) {
  RecordingReceiver other;
  const int second = NativeMessageHandler::registerReceiver(&other);
  const int third = NativeMessageHandler::registerReceiver(&other);
  // Ids go up by one with each registration, even when the same receiver is registered twice.
  EXPECT_EQ(second, id + 1);
  EXPECT_EQ(third, id + 2);
  NativeMessageHandler::unregisterReceiver(second);
  NativeMessageHandler::unregisterReceiver(third);
  NativeMessageHandler::unregisterReceiver(third);  // ignored
  EXPECT_EQ(NativeMessageHandler::registerReceiver(&other), id + 3) << "ids are not reused";
  NativeMessageHandler::unregisterReceiver(id + 3);
}

// Each path of the buffer: kept by the receiver, released after a false answer, released
// when the receiver is gone, released when the director goes with the message still queued.
// Under AddressSanitizer each release is seen where it happens; a leak or a second release
// fails the run.
TEST_F(NativeMessageHandlerTest, DataBufferHasOneOwnerOnEveryPath) {
  receiver.keep = true;
  unsigned char* kept = bytes("abc");
  NativeMessageHandler::fireNativeCallback(id, 1, "", {}, 3, kept);
  frame();
  ASSERT_EQ(receiver.kept, std::vector<unsigned char*>{kept});
  EXPECT_EQ(receiver.messages.back().bytes, "abc");
  EXPECT_FALSE(gxtest::wasReleased(kept));

  receiver.keep = false;
  unsigned char* answeredFalse = bytes("de");
  NativeMessageHandler::fireNativeCallback(id, 2, "", {}, 2, answeredFalse);
  frame();
  EXPECT_EQ(receiver.messages.back().bytes, "de");
  // Still the one buffer from the first step; the second was copied but not taken over.
  EXPECT_EQ(receiver.kept.size(), 1u);

  // This id was not handed out, which shows only when the frame looks the receiver up: the message
  // is logged and its buffer released.
  unsigned char* noReceiver = bytes("fg");
  NativeMessageHandler::fireNativeCallback(id + 1000, 5, "", {}, 2, noReceiver);
  const std::string log = gxtest::captureStdout([&] { frame(); });
  EXPECT_EQ(log, "Gx: No receiver found: " + std::to_string(id + 1000) + "i\n");

  unsigned char* neverDelivered = bytes("hi");
  NativeMessageHandler::fireNativeCallback(id, 6, "", {}, 2, neverDelivered);
  // The purge happens with the message still queued. The new director gets a clock and a running
  // animation, so that the following frame would deliver the message if it had survived.
  director->purgeDirector();
  director = gx::GxDirector::sharedDirector();
  director->setClock([this] { return clock.now; });
  director->startAnimation();
  frame();
  EXPECT_EQ(receiver.messages.size(), 2u) << "a purged director's queue is dropped";

  // The skip stands last so that the delivery checks above run in every build.
  if (!gxtest::kHasAddressSanitizer) GTEST_SKIP() << "who released which buffer needs AddressSanitizer";
  EXPECT_TRUE(gxtest::wasReleased(answeredFalse));
  EXPECT_TRUE(gxtest::wasReleased(noReceiver));
  EXPECT_TRUE(gxtest::wasReleased(neverDelivered));
  EXPECT_FALSE(gxtest::wasReleased(kept));
}

TEST_F(NativeMessageHandlerTest, PlatformEntryCopiesTextsAndBytes) {
  std::string moduleId = "Billing";
  std::vector<std::string> args = {"item", "42"};
  char data[] = {'x', 'y', 'z'};
  // The caller's array lives on the stack and could not be freed with delete[], so this entry has
  // to copy it. Changing all three inputs before the frame shows that the queued message shares
  // nothing with them.
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 9, moduleId, args, data, sizeof data);
  moduleId = "changed";
  args.clear();
  data[0] = '!';
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 10, "", {}, data, 0);
  // Id 0 stands for no receiver, so three calls leave two messages.
  zqplatform::NativeMessageHandler::fireNativeCallback(0, 11, "unconfigured", {}, data, sizeof data);
  frame();
  ASSERT_EQ(receiver.messages.size(), 2u);
  EXPECT_EQ(receiver.messages[0].moduleId, "Billing");
  EXPECT_EQ(receiver.messages[0].args, (std::vector<std::string>{"item", "42"}));
  EXPECT_EQ(receiver.messages[0].bytes, "xyz");
  EXPECT_FALSE(receiver.messages[1].hadData) << "no bytes, no buffer";
  EXPECT_EQ(receiver.messages[1].dataLength, 0u);
}

// Needs a process of its own: the registry and its ids live for the whole run.
TEST(NativeMessageHandlerDeathTest, FirstRunDropsEarlyMessagesAndGivesTheLambdaReceiverIdOne) {
  // The threadsafe style runs the test binary again for the child, so the registry starts empty
  // there and the first id handed out is 1.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Expectations that fail in the child do not reach the parent, so the checks are joined into one
  // exit code. Without AddressSanitizer a release cannot be seen, and that part counts as passed.
  EXPECT_EXIT(
      {
        // Before any registration: dropped, buffer released.
        unsigned char* early = bytes("lost");
        NativeMessageHandler::fireNativeCallback(1, 0, "", {}, 4, early);
        const bool released = gxtest::wasReleased(early) || !gxtest::kHasAddressSanitizer;
        NativeMessageHandler::registerLambdaReceiver();
        RecordingReceiver manager;
        const int managerId = NativeMessageHandler::registerReceiver(&manager);
        const bool ok = released && zqinternal::LambdaReceiver::getInstance()->getReceiverId() == 1 && managerId == 2;
        NativeMessageHandler::unregisterReceiver(managerId);
        zqinternal::LambdaReceiver::purgeInstance();
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
