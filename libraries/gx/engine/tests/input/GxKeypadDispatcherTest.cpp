/*
 * Checks how a keypad dispatcher keeps its delegates and hands them keys. Controller keys go to
 * every registered delegate, while a back or menu key goes to the latest one that handles it. The
 * recording delegate logs what it hears and can run a hook in the middle of a dispatch, which is
 * how the tests change registrations while the list is being walked. Such changes must wait until
 * the outermost dispatch ends. Delegates are locals here, so reference counts are compared to
 * prove that an ended registration holds nothing.
 */
#include <functional>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "input/GxKeypadDelegate.h"
#include "input/GxKeypadDispatcher.h"

namespace {

// The hook runs on a back key and on a controller press, after the entry is logged. Menu keys and
// releases do not run it, so a hook may dispatch a menu key without calling itself again.
class Keys : public gx::GxObject, public gx::GxKeypadDelegate {
 public:
  void keyBackClicked() override {
    log.push_back("back");
    if (onKey) onKey();
  }
  void keyMenuClicked() override { log.push_back("menu"); }
  void onControllerKey(int key) override {
    log.push_back("down " + std::to_string(key));
    if (onKey) onKey();
  }
  void onControllerKeyReleased(int key) override { log.push_back("up " + std::to_string(key)); }
  std::vector<std::string> log;
  std::function<void()> onKey;
};

// The cast is unchecked: it relies on the list holding handlers, not the delegates themselves. The
// index must be below the list's count.
gx::GxKeypadDelegate* delegateAt(gx::GxKeypadDispatcher* d, unsigned int i) {
  return static_cast<gx::GxKeypadHandler*>(d->getDelegates()->objectAtIndex(i))->getDelegate();
}

TEST(GxKeypadDispatcherTest, RegistrationOrderDuplicatesAndRetention) {
  gx::GxKeypadDispatcher* dispatcher = new gx::GxKeypadDispatcher();
  Keys a, b, c;
  // Five adds leave three entries: the second add of a is a duplicate and the null is refused.
  dispatcher->addDelegate(&a);
  dispatcher->addDelegate(&b);
  dispatcher->addDelegate(&c);
  dispatcher->addDelegate(&a);
  dispatcher->addDelegate(nullptr);
  // Drains references still waiting in the pool, so the counts below show lasting ones: for a, one
  // from its construction and one from its single registration.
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
  // The assertion prints and execution goes on, so a handler without a delegate still comes back.
  // ASSERT_NE returns from the lambda alone, and the checks after the capture run in any case.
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
  // Both changes are asked for while the press is being handed out. That press must still reach
  // second and must not reach late; the release that follows sees the new list.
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

// Reads only the controller; the back and menu keys stay as the interface has them.
class ControllerOnly : public gx::GxObject, public gx::GxKeypadDelegate {
 public:
  void onControllerKey(int) override { ++keys; }
  int keys = 0;
};

// One press is one step back: the screen on top takes it, past widgets that only read the
// controller; the screens below do not hear it.
TEST(GxKeypadDispatcherTest, BackAndMenuKeysGoToTheLatestDelegateThatHandlesThem) {
  gx::GxKeypadDispatcher* dispatcher = new gx::GxKeypadDispatcher();
  Keys screen, overlay, late;
  ControllerOnly slider, scrollBar;
  // The widget scrollBar is registered last, so the search for a taker has to pass it before it
  // finds overlay.
  for (gx::GxKeypadDelegate* each : std::vector<gx::GxKeypadDelegate*>{&screen, &slider, &overlay, &scrollBar})
    dispatcher->addDelegate(each);
  // Copies the logs at each call, in the order screen, overlay, late, so one comparison also shows
  // who heard nothing.
  const auto logs = [&] {
    return std::vector<std::vector<std::string>>{screen.log, overlay.log, late.log};
  };
  using Logs = std::vector<std::vector<std::string>>;

  dispatcher->dispatchKeypadMessage(gx::kTypeBackClicked);
  dispatcher->dispatchKeypadMessage(gx::kTypeMenuClicked);
  dispatcher->dispatchKeypadMessage(0);  // no such key
  EXPECT_EQ(logs(), (Logs{{}, {"back", "menu"}, {}}));

  // The top screen goes and another comes while the press is handled: the next press finds them.
  overlay.onKey = [&] {
    // The nested menu key finds overlay still listed and late not yet added, so overlay logs
    // "back" and then "menu". If the end of the nested dispatch applied the changes, the outer one
    // would go on over an altered list.
    dispatcher->removeDelegate(&overlay);
    dispatcher->addDelegate(&late);
    dispatcher->dispatchKeypadMessage(gx::kTypeMenuClicked);  // a press from inside: the list is unchanged
  };
  dispatcher->dispatchKeypadMessage(gx::kTypeBackClicked);
  EXPECT_EQ(logs(), (Logs{{}, {"back", "menu", "back", "menu"}, {}}));
  // By now the outer dispatch has taken overlay out and put late in. With late removed too, screen
  // is the latest delegate that handles a back key.
  dispatcher->removeDelegate(&late);
  dispatcher->dispatchKeypadMessage(gx::kTypeBackClicked);
  EXPECT_EQ(logs(), (Logs{{"back"}, {"back", "menu", "back", "menu"}, {}}));

  // With only widgets left, nobody takes it; the controller still reaches every delegate.
  dispatcher->removeDelegate(&screen);
  dispatcher->dispatchKeypadMessage(gx::kTypeBackClicked);
  dispatcher->dispatchControllerKey(5, true);
  EXPECT_EQ(screen.log.size(), 1u);
  // One press reaches two widgets: 1 + 1.
  EXPECT_EQ(slider.keys + scrollBar.keys, 2);
  dispatcher->release();
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
}

// A delegate whose life is not the reference count's (a member, a local) may go once it is
// removed, even while the frame's autorelease pool still holds its handler.
TEST(GxKeypadDispatcherTest, AnEndedRegistrationLetsGoOfItsDelegateAtOnce) {
  gx::GxKeypadDispatcher* dispatcher = new gx::GxKeypadDispatcher();
  // Stays registered across all rows. Its hook makes the calls that must happen inside a dispatch,
  // and it is the one entry expected to remain after each row.
  Keys driver;
  dispatcher->addDelegate(&driver);
  const struct {
    const char* name;
    std::function<void(Keys*)> end;
  } ways[] = {
      {"removed", [&](Keys* k) {
         dispatcher->addDelegate(k);
         dispatcher->removeDelegate(k);
       }},
      {"removed within a dispatch", [&](Keys* k) {
         dispatcher->addDelegate(k);
         driver.onKey = [&, k] { dispatcher->removeDelegate(k); };
         dispatcher->dispatchControllerKey(6, true);
         // The hook holds a pointer to the row's local delegate, so it is cleared before that
         // local goes out of scope.
         driver.onKey = nullptr;
       }},
      {"all removed", [&](Keys* k) {
         dispatcher->addDelegate(k);
         dispatcher->removeAllDelegates();
         // Removing all took driver out as well; the count check and the later rows need it back.
         dispatcher->addDelegate(&driver);
       }},
      {"all removed within a dispatch", [&](Keys* k) {
         dispatcher->addDelegate(k);
         driver.onKey = [&] { dispatcher->removeAllDelegates(); };
         dispatcher->dispatchControllerKey(6, true);
         driver.onKey = nullptr;
         dispatcher->addDelegate(&driver);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    {
      Keys local;
      way.end(&local);
      // Checked before the pool is drained: just the local's own reference may be left, even if
      // the pool still holds the handler.
      EXPECT_EQ(local.retainCount(), 1u);
      EXPECT_EQ(dispatcher->getDelegates()->count(), 1u);
    }
    // Drained after the local is gone, so a handler that still held its delegate would now release
    // a dead object.
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  }
  dispatcher->release();
}

}  // namespace
