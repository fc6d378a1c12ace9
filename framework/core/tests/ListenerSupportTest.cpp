/*
 * Tests a listener list that is notified from the last added to the first and may be changed by
 * the listeners while a pass is running. The tests add plain structs to the list, let notifyAll()
 * record the names visited, and compare the order. The list holds bare pointers to objects on the
 * test's stack, so listeners must outlive their time in it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/ApplicationEvents.h"
#include "framework/core/ListenerSupport.h"

namespace {

struct Listener {
  std::string name;
  std::function<void(Listener*)> onNotify;
};

class Observable : public zqutil::ListenerSupport<Listener> {};

std::vector<std::string> notifyAll(Observable& observable) {
  std::vector<std::string> visited;
  observable.notifyListeners([&](Listener* listener) {
    // The name is recorded before the hook runs, so a listener that removes itself still appears
    // in the result. The hook may be empty, and calling an empty std::function would throw.
    visited.push_back(listener->name);
    if (listener->onNotify) listener->onNotify(listener);
  });
  return visited;
}

TEST(ListenerSupportTest, NotifiesLastAddedFirstAndIgnoresDuplicates) {
  Listener a{"a", {}}, b{"b", {}}, c{"c", {}};
  Observable observable;
  observable.addListener(&a);
  observable.addListener(&b);
  observable.addListener(&a);
  observable.addListener(&c);
  // Adding a again does not move it: it keeps its first place and is visited last.
  EXPECT_EQ(notifyAll(observable), (std::vector<std::string>{"c", "b", "a"}));

  observable.removeListener(&b);
  observable.removeListener(&b);
  EXPECT_EQ(notifyAll(observable), (std::vector<std::string>{"c", "a"}));
}

TEST(ListenerSupportTest, ListenersRemovedDuringANotificationAreNotVisitedTwice) {
  Listener a{"a", {}}, b{"b", {}}, c{"c", {}};
  Observable observable;
  a.onNotify = b.onNotify = c.onNotify = [&](Listener* self) { observable.removeListener(self); };
  observable.addListener(&a);
  observable.addListener(&b);
  observable.addListener(&c);
  EXPECT_EQ(notifyAll(observable), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_TRUE(observable.getListeners().empty());

  // Removing every listener from inside the first call ends the pass.
  observable.addListener(&a);
  observable.addListener(&b);
  observable.addListener(&c);
  c.onNotify = [&](Listener*) {
    observable.removeListener(&c);
    observable.removeListener(&b);
    observable.removeListener(&a);
  };
  // b and a are removed before their turn, so they must not be visited although they were listed
  // when the pass began.
  EXPECT_EQ(notifyAll(observable), (std::vector<std::string>{"c"}));
}

TEST(ListenerSupportTest, ApplicationEventsIsOneListenerList) {
  zqutil::ApplicationEventListener listener;
  zqutil::g_applicationEvents.addListener(&listener);
  EXPECT_EQ(zqutil::g_applicationEvents.getListeners().size(), 1u);
  // g_applicationEvents is global and the listener is a local, so it has to be taken out before
  // the test returns.
  zqutil::g_applicationEvents.removeListener(&listener);
  EXPECT_TRUE(zqutil::g_applicationEvents.getListeners().empty());
}

}  // namespace
