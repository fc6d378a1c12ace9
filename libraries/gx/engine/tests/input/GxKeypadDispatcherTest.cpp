#include <functional>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "input/GxKeypadDelegate.h"
#include "input/GxKeypadDispatcher.h"

namespace {

class Keys : public gx::GxObject, public gx::GxKeypadDelegate {
 public:
  void onControllerKey(int key) override {
    log.push_back("down " + std::to_string(key));
    if (onKey) onKey();
  }
  void onControllerKeyReleased(int key) override { log.push_back("up " + std::to_string(key)); }
  void keyBackClicked() override {
    log.push_back("back");
    if (onKey) onKey();
  }
  void keyMenuClicked() override { log.push_back("menu"); }
  std::vector<std::string> log;
  std::function<void()> onKey;
};

gx::GxKeypadDelegate* delegateAt(gx::GxKeypadDispatcher* d, unsigned int i) {
  return static_cast<gx::GxKeypadHandler*>(d->getDelegates()->objectAtIndex(i))->getDelegate();
}

TEST(GxKeypadDispatcherTest, RegistrationOrderDuplicatesAndRetention) {
  gx::GxKeypadDispatcher* dispatcher = new gx::GxKeypadDispatcher();
  Keys a, b, c;
  dispatcher->addDelegate(&a);
  dispatcher->addDelegate(&b);
  dispatcher->addDelegate(&c);
  dispatcher->addDelegate(&a);
  dispatcher->addDelegate(nullptr);
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  EXPECT_EQ(dispatcher->getDelegates()->count(), 3u);
  EXPECT_EQ(a.retainCount(), 2u);
  dispatcher->removeDelegate(&b);
  Keys never;
  dispatcher->removeDelegate(&never);
  ASSERT_EQ(dispatcher->getDelegates()->count(), 2u);
  EXPECT_EQ(delegateAt(dispatcher, 0), &a);
  EXPECT_EQ(delegateAt(dispatcher, 1), &c);
  EXPECT_EQ(b.retainCount(), 1u);
  dispatcher->release();
  EXPECT_EQ(a.retainCount(), 1u);
}

TEST(GxKeypadDispatcherTest, InputStatesStartAtRest) {
  gx::GxKeypadDispatcher dispatcher;
  gx::GxKeypadInputState* state = dispatcher.getInputStates();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->id, 0);
  EXPECT_EQ(state->axis1.x, 0.0f);
  EXPECT_EQ(state->axis2.y, 0.0f);
  EXPECT_EQ(state->value2, 0.0f);
}

TEST(GxKeypadDispatcherTest, NullHandlerDelegateAsserts) {
  std::string out = gxtest::captureStdout([] {
    gx::GxKeypadHandler* handler = gx::GxKeypadHandler::handlerWithDelegate(nullptr);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getDelegate(), nullptr);
  });
  EXPECT_NE(out.find("It's a wrong delegate!"), std::string::npos);
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
}

TEST(GxKeypadDispatcherTest, ControllerKeysReachEveryDelegateAndRegistrationWaitsForTheEnd) {
  gx::GxKeypadDispatcher* dispatcher = new gx::GxKeypadDispatcher();
  Keys first, second, late;
  dispatcher->addDelegate(&first);
  dispatcher->addDelegate(&second);
  first.onKey = [&] {
    dispatcher->removeDelegate(&second);
    dispatcher->addDelegate(&late);
  };
  dispatcher->dispatchControllerKey(6, true);
  EXPECT_EQ(first.log, (std::vector<std::string>{"down 6"}));
  EXPECT_EQ(second.log, (std::vector<std::string>{"down 6"})) << "removed only after the dispatch";
  EXPECT_TRUE(late.log.empty());
  first.onKey = nullptr;
  dispatcher->dispatchControllerKey(6, false);
  EXPECT_EQ(first.log.back(), "up 6");
  EXPECT_EQ(second.log.size(), 1u);
  EXPECT_EQ(late.log, (std::vector<std::string>{"up 6"}));
  dispatcher->release();
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
}

TEST(GxKeypadDispatcherTest, BackAndMenuKeysReachEveryDelegateAndALeavingDelegateStillHearsTheKey) {
  gx::GxKeypadDispatcher* dispatcher = new gx::GxKeypadDispatcher();
  Keys first, second, late;
  dispatcher->addDelegate(&first);
  dispatcher->addDelegate(&second);
  // The first closes the second's screen and opens another, as a back key often does.
  first.onKey = [&] {
    dispatcher->removeDelegate(&second);
    dispatcher->addDelegate(&late);
  };
  dispatcher->dispatchKeypadKey(gx::kTypeBackClicked);
  EXPECT_EQ(first.log, (std::vector<std::string>{"back"}));
  EXPECT_EQ(second.log, (std::vector<std::string>{"back"}));
  EXPECT_TRUE(late.log.empty()) << "registered after the dispatch";
  first.onKey = nullptr;
  dispatcher->dispatchKeypadKey(gx::kTypeMenuClicked);
  dispatcher->dispatchKeypadKey(0);  // no key of the dispatcher's
  EXPECT_EQ(first.log, (std::vector<std::string>{"back", "menu"}));
  EXPECT_EQ(second.log.size(), 1u);
  EXPECT_EQ(late.log, (std::vector<std::string>{"menu"}));
  dispatcher->release();
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
}

}  // namespace
