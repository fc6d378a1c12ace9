/*
 * Drives a touch dispatcher with hand-made touch sets and compares the calls its delegates
 * receive. Recorders in a test write to one shared log, so the log shows the order between
 * delegates as well as who was called. Targeted delegates get touches one at a time and follow
 * those they claim; standard delegates get a whole set. Hooks run from a "began" call change
 * registrations in the middle of a dispatch, and the tests expect those changes to take effect
 * when the outermost dispatch ends. Other tests cover priorities, swallowing and the references
 * held by registrations.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "base/GxSet.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"
#include "input/GxTouchHandler.h"

namespace {

using Log = std::vector<std::string>;

/// Records every call as "<name>:<phase>:<ids>".
class Recorder : public gx::GxObject, public gx::GxTargetedTouchDelegate {
 public:
  // The log is borrowed and must outlive the recorder. The claims flag is what the "began" call
  // returns, which decides whether a targeted recorder hears the later phases of that touch.
  Recorder(Log* log, std::string name, bool claims = true) : m_log(log), m_name(std::move(name)), m_claims(claims) {}
  bool gxTouchBegan(gx::GxTouch* t, gx::GxEvent*) override {
    record("began", t->getID());
    // Runs after the entry is logged and before the claim is returned, so at this point the
    // dispatcher does not yet know whether the touch is claimed.
    if (onBegan) onBegan(t);
    return m_claims;
  }
  void gxTouchMoved(gx::GxTouch* t, gx::GxEvent*) override { record("moved", t->getID()); }
  void gxTouchEnded(gx::GxTouch* t, gx::GxEvent*) override { record("ended", t->getID()); }
  void gxTouchCancelled(gx::GxTouch* t, gx::GxEvent*) override { record("cancelled", t->getID()); }
  void gxTouchesBegan(gx::GxSet* s, gx::GxEvent*) override { recordSet("Began", s); }
  void gxTouchesMoved(gx::GxSet* s, gx::GxEvent*) override { recordSet("Moved", s); }
  void gxTouchesEnded(gx::GxSet* s, gx::GxEvent*) override { recordSet("Ended", s); }
  std::function<void(gx::GxTouch*)> onBegan;

 private:
  void record(const char* phase, int id) { m_log->push_back(m_name + ":" + phase + ":" + std::to_string(id)); }
  // Ids are joined without a separator, in the set's own walking order. This stays readable
  // because the fixture's ids are single digits.
  void recordSet(const char* phase, gx::GxSet* set) {
    std::string ids;
    for (gx::GxObject* o : *set) ids += std::to_string(static_cast<gx::GxTouch*>(o)->getID());
    m_log->push_back(m_name + ":touches" + phase + ":" + ids);
  }
  Log* m_log;
  std::string m_name;
  bool m_claims;
};

// Owns the dispatcher, three touches and the recorders made through make(). Each touch's id equals
// its index, so setOf({1}) holds the touch with id 1.
class GxTouchDispatcherTest : public gxtest::GxPoolTest {
 protected:
  void SetUp() override {
    dispatcher = new gx::GxTouchDispatcher();
    dispatcher->init();
    for (int id = 0; id < 3; ++id) {
      touches[id] = new gx::GxTouch();
      touches[id]->setTouchInfo(id, 10.0f * id, 0);
    }
  }
  // Gives up the fixture's own references; recorders still registered are kept by their handlers
  // until the dispatcher lets go of them. The base call comes last and drains the pool, which
  // holds the sets from setOf().
  void TearDown() override {
    for (Recorder* r : recorders) r->release();
    dispatcher->release();
    for (gx::GxTouch* t : touches) t->release();
    gxtest::GxPoolTest::TearDown();
  }
  // The fixture keeps the creation reference and releases it in TearDown. Tests also reach
  // recorders by position, so recorders[1] is the second one made.
  Recorder* make(const std::string& name, bool claims = true) {
    recorders.push_back(new Recorder(&log, name, claims));
    return recorders.back();
  }
  // The caller does not release the set; it goes when the pool is drained.
  gx::GxSet* setOf(std::initializer_list<int> ids) {
    gx::GxSet* set = new gx::GxSet();
    for (int id : ids) set->addObject(touches[id]);
    return gx::gxAutorelease(set);
  }

  gx::GxTouchDispatcher* dispatcher = nullptr;
  gx::GxTouch* touches[3] = {};
  std::vector<Recorder*> recorders;
  Log log;
};

TEST_F(GxTouchDispatcherTest, SwallowingTargetedDelegateHidesItsTouchesFromLaterOnes) {
  dispatcher->addTargetedDelegate(make("late"), 0, false);
  dispatcher->addStandardDelegate(make("std"), 0);
  // Added last but asked first, because lower priority values come first: -128 is ahead of 0. It
  // claims and swallows the touch, so neither the other targeted delegate nor the standard one
  // hears any phase.
  dispatcher->addTargetedDelegate(make("early"), -128, true);
  dispatcher->touchesBegan(setOf({0}), nullptr);
  dispatcher->touchesMoved(setOf({0}), nullptr);
  dispatcher->touchesEnded(setOf({0}), nullptr);
  EXPECT_EQ(log, (Log{"early:began:0", "early:moved:0", "early:ended:0"}));
  gx::GxTargetedTouchHandler* early = static_cast<gx::GxTargetedTouchHandler*>(dispatcher->findHandler(recorders[2]));
  // The end of the touch must take it out of the claimed set again.
  EXPECT_EQ(early->getClaimedTouches()->count(), 0u);
}

TEST_F(GxTouchDispatcherTest, NonSwallowingClaimLetsTouchGoOn) {
  // Claims without swallowing, so the touch still goes on to "second" and to the standard
  // delegate.
  dispatcher->addTargetedDelegate(make("first"), -1, false);
  dispatcher->addTargetedDelegate(make("second", false), 0, false);
  dispatcher->addStandardDelegate(make("std"), 0);
  dispatcher->touchesBegan(setOf({1}), nullptr);
  dispatcher->touchesMoved(setOf({1}), nullptr);
  // "second" did not claim, so it sees no move.
  EXPECT_EQ(log, (Log{"first:began:1", "second:began:1", "std:touchesBegan:1", "first:moved:1", "std:touchesMoved:1"}));
}

TEST_F(GxTouchDispatcherTest, EqualPrioritiesAskTheLatestAddedFirst) {
  // All three are set to swallow, yet each is asked, because swallowing takes effect only with a
  // claim and none of them claims.
  dispatcher->addTargetedDelegate(make("A", false), 0, true);
  dispatcher->addTargetedDelegate(make("B", false), 0, true);
  dispatcher->addTargetedDelegate(make("C", false), 5, true);
  dispatcher->touchesBegan(setOf({0}), nullptr);
  EXPECT_EQ(log, (Log{"B:began:0", "A:began:0", "C:began:0"}));
  log.clear();
  // Moves B from 0 to 10, behind C at 5, so the order becomes A (0), C (5), B (10).
  dispatcher->setPriority(10, recorders[1]);
  dispatcher->touchesBegan(setOf({0}), nullptr);
  EXPECT_EQ(log, (Log{"A:began:0", "C:began:0", "B:began:0"}));
}

TEST_F(GxTouchDispatcherTest, MultiTouchOffPassesOnlyIdZero) {
  dispatcher->addTargetedDelegate(make("t", false), 0, false);
  dispatcher->addStandardDelegate(make("std"), 0);
  dispatcher->setMultiTouchEnabled(false);
  dispatcher->touchesBegan(setOf({0, 1}), nullptr);
  EXPECT_EQ(log, (Log{"t:began:0", "std:touchesBegan:0"}));
  log.clear();
  // Nothing is left of this set once id 1 is filtered out, and the standard delegate must not be
  // called with an empty set.
  dispatcher->touchesBegan(setOf({1}), nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(GxTouchDispatcherTest, StandardOnlyGetsTheIncomingSetWithEveryTouch) {
  dispatcher->addStandardDelegate(make("std"), 0);
  dispatcher->touchesBegan(setOf({0, 1, 2}), nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].substr(0, 17), "std:touchesBegan:");
  // The prefix takes 17 characters and the three ids one each, which makes 20. The order of the
  // ids is left unchecked because it depends on addresses.
  EXPECT_EQ(log[0].size(), 20u);
}

TEST_F(GxTouchDispatcherTest, DelegateRemovingItselfStillGetsTheRestOfTheDispatch) {
  Recorder* self = make("self", false);
  // Runs for both touches. The first call already asks for the removal, yet the second touch still
  // arrives, and repeating the request must do no harm.
  self->onBegan = [&](gx::GxTouch*) { dispatcher->removeDelegate(self); };
  dispatcher->addTargetedDelegate(self, 0, false);
  dispatcher->touchesBegan(setOf({0, 1}), nullptr);
  std::sort(log.begin(), log.end());  // a set walks its touches in address order
  EXPECT_EQ(log, (Log{"self:began:0", "self:began:1"}));
  EXPECT_EQ(dispatcher->findHandler(self), nullptr);
}

TEST_F(GxTouchDispatcherTest, RegistrationChangesDuringDispatchCancelEachOther) {
  Recorder* old = make("old", false);
  Recorder* fresh = make("fresh");
  Recorder* driver = make("driver", false);
  dispatcher->addTargetedDelegate(old, 7, true);
  // The driver at 0 is asked before old at 7. Adding and then removing fresh leaves nothing to do;
  // removing and then adding old leaves its existing registration in place.
  driver->onBegan = [&](gx::GxTouch*) {
    dispatcher->addTargetedDelegate(fresh, 0, false);
    dispatcher->removeDelegate(fresh);
    dispatcher->removeDelegate(old);
    dispatcher->addTargetedDelegate(old, -5, false);
  };
  dispatcher->addTargetedDelegate(driver, 0, false);
  dispatcher->touchesBegan(setOf({0}), nullptr);
  EXPECT_EQ(dispatcher->findHandler(fresh), nullptr);
  gx::GxTargetedTouchHandler* kept = static_cast<gx::GxTargetedTouchHandler*>(dispatcher->findHandler(old));
  ASSERT_NE(kept, nullptr);
  // The original handler survives, so the priority -5 and the swallow flag false given in the
  // second add are dropped.
  EXPECT_EQ(kept->getPriority(), 7);
  EXPECT_TRUE(kept->isSwallowsTouches());
}

TEST_F(GxTouchDispatcherTest, DispatchOffReachesNobodyAndKeepsClaims) {
  Recorder* r = make("r");
  dispatcher->addTargetedDelegate(r, 0, true);
  dispatcher->touchesBegan(setOf({0}), nullptr);
  dispatcher->setDispatchEvents(false);
  // Dropped completely: the delegate hears no end, and the claim made at "began" is not cleared
  // either.
  dispatcher->touchesEnded(setOf({0}), nullptr);
  EXPECT_EQ(log, (Log{"r:began:0"}));
  auto* handler = static_cast<gx::GxTargetedTouchHandler*>(dispatcher->findHandler(r));
  EXPECT_TRUE(handler->getClaimedTouches()->containsObject(touches[0]));
}

TEST_F(GxTouchDispatcherTest, NullAndDuplicateRegistrationsAreRefused) {
  std::string out = gxtest::captureStdout([&] { dispatcher->addStandardDelegate(nullptr, 0); });
  EXPECT_NE(out.find("touch delegate should not be null"), std::string::npos);
  EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 0u);
  Recorder* r = make("r");
  const unsigned int before = r->retainCount();
  dispatcher->addStandardDelegate(r, 0);
  // Refused because the delegate is already registered; the new priority 3 does not replace the
  // old one.
  dispatcher->addStandardDelegate(r, 3);
  EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 1u);
  gxtest::GxPoolTest::TearDown();  // drop the refused handler's autorelease reference
  EXPECT_EQ(r->retainCount(), before + 1);
  dispatcher->removeAllDelegates();
  EXPECT_EQ(r->retainCount(), before);
  // No expectation follows: the test passes if removing null simply returns.
  dispatcher->removeDelegate(nullptr);
}

TEST_F(GxTouchDispatcherTest, RemoveAllDuringDispatchHappensAfterIt) {
  Recorder* r = make("r", false);
  r->onBegan = [&](gx::GxTouch*) { dispatcher->removeAllDelegates(); };
  dispatcher->addTargetedDelegate(r, 0, false);
  dispatcher->addStandardDelegate(make("std"), 0);
  dispatcher->touchesBegan(setOf({0}), nullptr);
  // The removal is asked for by the targeted delegate, which is called first, yet the standard one
  // still gets its touch in the same dispatch.
  EXPECT_EQ(log, (Log{"r:began:0", "std:touchesBegan:0"}));
  EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 0u);
  EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 0u);
}

TEST_F(GxTouchDispatcherTest, ACancelSentFromInsideADispatchLeavesRemovalsToTheOuterOne) {
  // A handler that takes a touch over sends a cancel while the dispatch runs; a removal asked
  // for meanwhile waits for the outer dispatch, which is still walking the list.
  Recorder* remover = make("remover", false);
  Recorder* taker = make("taker");
  Recorder* late = make("late", false);
  bool listedAfterCancel = false;
  // Remover has priority -1 and runs before taker at 0, so taker's removal is already pending when
  // taker sends its cancel.
  remover->onBegan = [&](gx::GxTouch*) { dispatcher->removeDelegate(taker); };
  taker->onBegan = [&](gx::GxTouch* t) {
    gx::GxSet* set = new gx::GxSet();
    set->addObject(t);
    dispatcher->touchesCancelled(set, nullptr);
    set->release();
    // Read right after the nested dispatch returns. Had that dispatch applied the pending removal,
    // the handler would be gone while the outer walk is still on it.
    listedAfterCancel = dispatcher->findHandler(taker) != nullptr;
  };
  dispatcher->addTargetedDelegate(late, 5, false);
  dispatcher->addTargetedDelegate(taker, 0, false);
  dispatcher->addTargetedDelegate(remover, -1, false);
  dispatcher->touchesBegan(setOf({0}), nullptr);
  EXPECT_TRUE(listedAfterCancel);
  // No "cancelled" entry appears: the cancel is sent before taker's "began" has returned its
  // claim, and the other two do not claim.
  EXPECT_EQ(log, (Log{"remover:began:0", "taker:began:0", "late:began:0"}));
  EXPECT_EQ(dispatcher->findHandler(taker), nullptr);
}

// A delegate whose life is not the reference count's (a member, a local) may go once its
// registration ends, even while the frame's autorelease pool still holds the ended handler.
TEST_F(GxTouchDispatcherTest, AnEndedRegistrationLetsGoOfItsDelegateAtOnce) {
  // At -10 it is asked before the row's recorder, and as it never claims, the touch goes on. Its
  // hook makes the changes that have to happen inside a dispatch.
  Recorder* driver = make("driver", false);
  dispatcher->addTargetedDelegate(driver, -10, false);
  const struct {
    const char* name;
    std::function<void(Recorder*)> end;
  } ways[] = {
      {"removed", [&](Recorder* r) {
         dispatcher->addTargetedDelegate(r, 0, true);
         dispatcher->removeDelegate(r);
       }},
      {"a duplicate refused, then removed", [&](Recorder* r) {
         dispatcher->addStandardDelegate(r, 0);
         // The refused attempt must not keep a reference either, although the pool may still hold
         // its handler when the count is checked.
         dispatcher->addStandardDelegate(r, 1);
         dispatcher->removeDelegate(r);
       }},
      {"added and removed within a dispatch", [&](Recorder* r) {
         driver->onBegan = [&, r](gx::GxTouch*) {
           dispatcher->addTargetedDelegate(r, 0, false);
           dispatcher->removeDelegate(r);
         };
         dispatcher->touchesBegan(setOf({0}), nullptr);
         // The hook holds a pointer to the row's local recorder, so it is cleared before that
         // recorder goes out of scope.
         driver->onBegan = nullptr;
       }},
      {"re-added within a dispatch, then removed", [&](Recorder* r) {
         dispatcher->addStandardDelegate(r, 0);
         driver->onBegan = [&, r](gx::GxTouch*) {
           // Removing and re-adding cancel out, so one registration is left for the removal after
           // the dispatch to end.
           dispatcher->removeDelegate(r);
           dispatcher->addStandardDelegate(r, 4);
         };
         dispatcher->touchesBegan(setOf({1}), nullptr);
         driver->onBegan = nullptr;
         dispatcher->removeDelegate(r);
       }},
      {"all removed", [&](Recorder* r) {
         dispatcher->addStandardDelegate(r, 0);
         dispatcher->removeAllDelegates();
         // The driver went with the others; putting it back leaves the dispatcher as the row found
         // it.
         dispatcher->addTargetedDelegate(driver, -10, false);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    {
      Recorder local(&log, "local");
      way.end(&local);
      // Checked before the pool is drained, so the reference must have gone with the registration
      // and not with the handler's own end.
      EXPECT_EQ(local.retainCount(), 1u);
    }
    // Drains the pool once the local is gone; a handler still holding it would release a dead
    // object here.
    gxtest::GxPoolTest::TearDown();
  }
}

}  // namespace
