/*
 * Downloads property lists from a loopback server and checks the dictionary that reaches a
 * callback on the target object. The fixture sets up one good and two failing addresses, and fetch
 * starts a request and runs frames until the target has been called. The target records what it
 * got, so the tests can check the content, the number of calls and the reference held during the
 * request.
 */
#include <string>

#include "FrameworkTestSupport.h"
#include "LoopbackServer.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"
#include "framework/core/GxDictionaryExtensions.h"

namespace {

// Receives the downloaded dictionary as the start-up scene does.
class Target : public gx::GxObject {
 public:
  void received(gx::GxObject* object) {
    // Counted before the assertion, which returns early on failure; otherwise fetch would wait for
    // its full time limit.
    ++calls;
    auto* dictionary = dynamic_cast<gx::GxDictionary*>(object);
    ASSERT_NE(dictionary, nullptr);
    count = dictionary->count();
    auto* value = dynamic_cast<gx::GxString*>(dictionary->objectForKey("timeout"));
    timeout = value ? value->getCString() : "";
  }
  int calls = 0;
  unsigned int count = 0;
  std::string timeout;
};

class GxDictionaryExtensionsTest : public zqtest::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    const std::string plist =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>timeout</key><string>30</string>"
        "<key>offers</key><dict/></dict></plist>";
    // The list is captured by copy, since the handler runs after SetUp and its local string are
    // gone.
    server.server.Get("/online.plist", [plist](const httplib::Request&, httplib::Response& response) {
      response.set_content(plist, "application/xml");
    });
    // The body is a valid list, so an empty result can come only from the 404 status.
    server.server.Get("/gone.plist", [plist](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content(plist, "application/xml");
    });
    server.server.Get("/garbage", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<plist><dict><key>broken", "application/xml");
    });
    server.start();
    target = new Target();
  }
  void TearDown() override {
    target->release();
    FrameworkTest::TearDown();
  }

  void fetch(const std::string& path) {
    zqutil::GxDictionaryExtensions::create(server.url(path).c_str(), target,
                                           static_cast<gx::SEL_CallFuncO>(&Target::received));
    ASSERT_TRUE(runUntil([this] { return target->calls > 0; }));
  }

  zqtest::LoopbackServer server;
  Target* target = nullptr;
};

TEST_F(GxDictionaryExtensionsTest, ThePropertyListReachesTheTarget) {
  fetch("/online.plist");
  EXPECT_EQ(target->calls, 1);
  EXPECT_EQ(target->count, 2u);
  EXPECT_EQ(target->timeout, "30");
}

TEST_F(GxDictionaryExtensionsTest, FailedDownloadsHandAnEmptyDictionary) {
  for (const char* path : {"/gone.plist", "/garbage"}) {
    SCOPED_TRACE(path);
    // Without the reset the second fetch would return at once on the first one's call. The 99
    // shows that the count of 0 was really written.
    target->calls = 0;
    target->count = 99;
    fetch(path);
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->count, 0u);
  }
}

TEST_F(GxDictionaryExtensionsTest, TheRequestHoldsTheTargetUntilItIsGone) {
  const unsigned int before = target->retainCount();
  zqutil::GxDictionaryExtensions::create(server.url("/online.plist").c_str(), target,
                                         static_cast<gx::SEL_CallFuncO>(&Target::received));
  EXPECT_EQ(target->retainCount(), before + 1);
  ASSERT_TRUE(runUntil([this] { return target->calls > 0; }));
  // The finished request may still sit in the autorelease pool; clearing the pool lets it go, and
  // with it its hold on the target.
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  EXPECT_EQ(target->retainCount(), before);
}

}  // namespace
