/*
 * Follows UI states through a stack that shows, hides, queues and closes them. States and stack
 * write their hooks into one shared log, so a test can check the order of calls across several
 * states, usually after clearing the lines of its setup. Pushing shows a state at once, while
 * adding may queue it until the stack is free. The stack also keeps a dim layer and a touch
 * blocker under its states and receives the back key, which is throttled by the UI clock rather
 * than by the frames that stepFor runs.
 */
#include "ui/UiStack.h"

#include <gtest/gtest.h>

#include <string>

#include "layers/GxLayerColor.h"
#include "nodes/GxScene.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/BlockTouchesLayer.h"
#include "ui/MenuButton.h"
#include "ui/UiState.h"

namespace {

using vorrak::test::Log;

// A state that logs its hooks under its name; the flags the base has no setters for are open.
class LoggingState : public util::UiState {
 public:
  // Log and name are set before init, so a hook that runs during init would already find them.
  static LoggingState* create(Log* log, const std::string& name) {
    auto* state = new LoggingState();
    state->m_log = log;
    state->m_name = name;
    return gx::gxCreated(state, state->init());
  }
  // The base version is not called, so a pushed state only logs here, whereas fadeOut and the hide
  // hooks also run the real behaviour.
  void fadeIn() override { note("fadeIn"); }
  void fadeOut() override {
    note("fadeOut");
    UiState::fadeOut();
  }
  void onPushed() override { note("pushed"); }
  void onClosed() override { note("closed"); }
  void onUiStateHide() override {
    note("hide");
    UiState::onUiStateHide();
  }
  void onUiStateUnhide() override {
    note("unhide");
    UiState::onUiStateUnhide();
  }
  // Logged before the base reacts, so "back" comes ahead of the "closed" and "fadeOut" lines that
  // follow from it.
  void onBackPressed() override {
    note("back");
    UiState::onBackPressed();
  }
  // This answer and the next come from public fields, so a test can change them at any time after
  // creation.
  bool isReplaceable() override { return replaceable; }
  bool isPersistent() override { return persistent; }

  bool replaceable = false;
  bool persistent = false;

 private:
  void note(const std::string& what) { m_log->push_back(m_name + " " + what); }
  Log* m_log = nullptr;
  std::string m_name;
};

class LoggingStack : public util::UiStack {
 public:
  static LoggingStack* create(Log* log) {
    auto* stack = new LoggingStack();
    stack->m_log = log;
    return gx::gxCreated(stack, stack->init());
  }
  // Receives a back press that no state was there to take.
  void onBackKeyWithoutState() override { m_log->push_back("stack back without state"); }

 private:
  Log* m_log = nullptr;
};

class UiStackTest : public vorrak::test::UiTest {
 protected:
  // The base sets up the scene and has to run first. The scene then owns the stack; the fixture
  // keeps a plain pointer.
  void SetUp() override {
    UiTest::SetUp();
    stack = LoggingStack::create(&log);
    scene->addChild(stack);
  }
  LoggingState* state(const std::string& name) { return LoggingState::create(&log, name); }
  gx::GxLayerColor* dim() { return stack->getDimLayer(); }

  LoggingStack* stack = nullptr;
};

TEST_F(UiStackTest, StatesStackByHundredsAndTheDimLayerSitsBelowTheTopmostDimmingState) {
  LoggingState* first = state("A");
  LoggingState* second = state("B");
  // The flag is set before the push so that the push itself brings up the dim layer.
  first->setDimsBackground(true);
  stack->pushState(first);
  // Each place in the stack is worth 100, and the dim layer goes one below the state it belongs
  // to: 99 under the first, 199 under the second.
  EXPECT_EQ(first->getZOrder(), 100);
  EXPECT_EQ(dim()->getZOrder(), 99);
  EXPECT_TRUE(dim()->isVisible());

  second->setDimsBackground(true);
  stack->pushState(second);
  EXPECT_EQ(second->getZOrder(), 200);
  EXPECT_EQ(dim()->getZOrder(), 199);
  const gx::gxColor3B colour = dim()->getColor();
  EXPECT_EQ(colour.r, 37);
  EXPECT_EQ(colour.g, 57);
  EXPECT_EQ(colour.b, 68);
  // Actions take their first step on the frame after they start: within a frame of half way.
  stepFor(0.25);
  // The fade to 150 takes half a second, so 75 is expected halfway. The tolerance of 6 equals 0.02
  // s of that fade.
  EXPECT_NEAR(dim()->getOpacity(), 75, 6);
  stepFor(0.3);
  EXPECT_EQ(dim()->getOpacity(), 150);

  // Only the first still dims: the layer goes back below it.
  second->setDimsBackground(false);
  // The flag was changed on a state that is already on the stack, so the stack is told to look for
  // the topmost dimming state again.
  stack->updateBackground();
  EXPECT_EQ(dim()->getZOrder(), 99);
  // The state below is hidden before the new one fades in, and onPushed comes last.
  EXPECT_EQ(log, (Log{"A fadeIn", "A pushed", "A hide", "B fadeIn", "B pushed"}));
}

TEST_F(UiStackTest, TheDimLayerFadesOutOverASecondThenHidesAndComesBackWhenDimmingReturns) {
  LoggingState* dimming = state("A");
  dimming->setDimsBackground(true);
  stack->pushState(dimming);
  // Lets the fade-in finish, so the fade-out starts from the full 150 and stands near 75 after
  // half of its second.
  stepFor(0.6);
  stack->popState(dimming);
  stepFor(0.5);
  EXPECT_NEAR(dim()->getOpacity(), 75, 6);
  EXPECT_TRUE(dim()->isVisible());
  // 1.05 s after the pop the layer is not just transparent but invisible.
  stepFor(0.55);
  EXPECT_EQ(dim()->getOpacity(), 0);
  EXPECT_FALSE(dim()->isVisible());

  // A dimming state pushed during the fade-out stops it and fades back to 150.
  LoggingState* again = state("B");
  again->setDimsBackground(true);
  stack->pushState(again);
  stepFor(0.6);
  stack->popState(again);
  // By now the fade-out has come down to about 105. Had it gone on beside the new fade, it would
  // be near 15 at the check 0.6 s later, so a steady 150 shows that it was stopped.
  stepFor(0.3);
  LoggingState* third = state("C");
  third->setDimsBackground(true);
  stack->pushState(third);
  stepFor(0.6);
  EXPECT_TRUE(dim()->isVisible());
  EXPECT_EQ(dim()->getOpacity(), 150);
}

TEST_F(UiStackTest, AddStateShowsOnAnEmptyStackQueuesBehindFixedStatesAndFrontQueuingShowsNext) {
  LoggingState* shown = state("A");
  // On an empty stack, adding a state works like pushing it.
  stack->addState(shown, true);
  ASSERT_EQ(stack->getTopState(), shown);

  LoggingState* back = state("B");
  LoggingState* front = state("C");
  // The shown state is not replaceable, so both have to wait. True puts a state at the end of the
  // queue and false at its front, which is why the one added last comes first.
  stack->addState(back, true);
  stack->addState(front, false);
  EXPECT_EQ(stack->getQueued(), (std::vector<util::UiState*>{front, back}));
  // A queued state is not in the node tree yet but already knows its stack, and so it does not
  // take itself for the top state.
  EXPECT_EQ(back->getParent(), nullptr);
  EXPECT_EQ(back->getUiStack(), stack);
  EXPECT_FALSE(back->isTopState());

  log.clear();
  // Closing the last shown state brings up the front of the queue at once, after the old state has
  // logged its closing.
  shown->close();
  EXPECT_EQ(stack->getTopState(), front);
  EXPECT_EQ(stack->getQueued(), (std::vector<util::UiState*>{back}));
  EXPECT_EQ(log, (Log{"A closed", "A fadeOut", "C fadeIn", "C pushed"}));
}

TEST_F(UiStackTest, ReplaceableStatesMakeRoomAndPersistentOnesStay) {
  LoggingState* persistent = state("P");
  persistent->persistent = true;
  LoggingState* replaceable = state("R");
  replaceable->replaceable = true;
  stack->pushState(persistent);
  stack->pushState(replaceable);
  // A persistent state at the bottom does not prevent replacing; the replaceable one above it is
  // enough.
  EXPECT_TRUE(stack->canReplaceStates());

  // The persistent state stays, so the stack is not empty and the new state waits.
  LoggingState* next = state("N");
  // Adding removes the replaceable state even though the new one cannot be shown yet.
  stack->addState(next, true);
  EXPECT_EQ(stack->getStates(), (std::vector<util::UiState*>{persistent}));
  EXPECT_EQ(stack->getQueued(), (std::vector<util::UiState*>{next}));

  // With only replaceable states the stack is emptied and the new one shows at once.
  stack->popAllStates();
  LoggingState* old = state("O");
  old->replaceable = true;
  stack->pushState(old);
  LoggingState* fresh = state("F");
  stack->addState(fresh, true);
  EXPECT_EQ(stack->getStates(), (std::vector<util::UiState*>{fresh}));
  EXPECT_EQ(old->getParent(), nullptr);
}

TEST_F(UiStackTest, ClosingTheMiddleStateClosesItAndTheOneAboveAndUnhidesTheBottom) {
  LoggingState* bottom = state("A");
  LoggingState* middle = state("B");
  LoggingState* top = state("C");
  stack->pushState(bottom);
  stack->pushState(middle);
  stack->pushState(top);
  // Each state is hidden by the one directly above it, so both lower states are hidden now.
  EXPECT_TRUE(bottom->isHidden());
  EXPECT_TRUE(middle->isHidden());

  log.clear();
  middle->close();
  // The closing runs upwards from the chosen state. The middle one goes straight from hidden to
  // closed without being unhidden, and only the state that ends up on top comes back.
  EXPECT_EQ(log, (Log{"B closed", "B fadeOut", "C closed", "C fadeOut", "A unhide"}));
  EXPECT_EQ(stack->getStates(), (std::vector<util::UiState*>{bottom}));
  EXPECT_FALSE(bottom->isHidden());
  EXPECT_TRUE(bottom->isTopState());
  stepFor(0.3);
  EXPECT_FLOAT_EQ(bottom->getScale(), 1.0f);
}

TEST_F(UiStackTest, StatesThatDoNotHideLeaveTheOnesBelowAlone) {
  LoggingState* bottom = state("A");
  LoggingState* overlay = state("B");
  // Set before the push, because that is when the state below would be hidden.
  overlay->setHidesStatesBelow(false);
  stack->pushState(bottom);
  stack->pushState(overlay);
  EXPECT_FALSE(bottom->isHidden());
  stepFor(0.3);
  EXPECT_FLOAT_EQ(bottom->getScale(), 1.0f);
}

TEST_F(UiStackTest, ClosingAQueuedStateOnlyTakesItOutOfTheQueue) {
  stack->pushState(state("A"));
  LoggingState* queued = state("Q");
  stack->addState(queued, true);
  log.clear();
  // The count is compared with its earlier value because the test cannot know how many references
  // there are in total, only that the stack gives up one.
  const unsigned int held = queued->retainCount();
  queued->close();
  EXPECT_TRUE(stack->getQueued().empty());
  // The state was never shown, so neither onClosed nor fadeOut runs for it.
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(queued->retainCount(), held - 1);  // the stack let go of it
}

TEST_F(UiStackTest, PopAllStatesLeavesTheQueueAlone) {
  stack->pushState(state("A"));
  stack->pushState(state("B"));
  LoggingState* queued = state("Q");
  stack->addState(queued, true);
  // Unlike closing the last state, this does not bring up the next one from the queue, which stays
  // outside the node tree.
  stack->popAllStates();
  EXPECT_TRUE(stack->getStates().empty());
  EXPECT_EQ(stack->getQueued(), (std::vector<util::UiState*>{queued}));
  EXPECT_EQ(queued->getParent(), nullptr);
}

TEST_F(UiStackTest, TheBackKeyIsThrottledTo300Milliseconds) {
  ASSERT_TRUE(stack->isKeypadRegistered());
  for (const char* name : {"A", "B", "C"}) {
    LoggingState* each = state(name);
    // Without hiding there are no "unhide" lines between the back presses in the log.
    each->setHidesStatesBelow(false);
    stack->pushState(each);
  }
  log.clear();
  pressBack();
  // The presses come at 0, 0.2 and 0.4 s. The second falls within 300 ms of the first and is
  // dropped without restarting the interval, so the third is accepted. Two states close and the
  // lowest stays.
  advanceUiClock(0.2);
  pressBack();
  advanceUiClock(0.2);
  pressBack();
  EXPECT_EQ(log, (Log{"C back", "C closed", "C fadeOut", "B back", "B closed", "B fadeOut"}));
}

TEST_F(UiStackTest, TheBackKeySkipsPersistentStatesAndGoesToTheScreenWithoutAState) {
  pressBack();
  EXPECT_EQ(log, Log{"stack back without state"});

  LoggingState* persistent = state("P");
  persistent->persistent = true;
  stack->pushState(persistent);
  log.clear();
  // Moves past the throttle after the press above, which would otherwise swallow this one and make
  // the check fail for the wrong reason.
  advanceUiClock(0.5);
  pressBack();
  EXPECT_EQ(log, Log{"stack back without state"});

  // A normal state below a persistent one: the key goes nowhere.
  stack->popAllStates();
  LoggingState* normal = state("N");
  LoggingState* above = state("Q");
  above->persistent = true;
  stack->pushState(normal);
  stack->pushState(above);
  log.clear();
  advanceUiClock(0.5);
  pressBack();
  // The persistent state on top keeps the key from the state below it, and since the stack does
  // hold a normal state, the screen is not told either.
  EXPECT_EQ(log, Log{});
}

TEST_F(UiStackTest, BlockedTouchesOnAnEmptyStackStopEveryHandlerAboveMinus50) {
  int low = 0;
  int high = 0;
  // Both buttons cover the point (240, 160) and differ only in touch priority, where a lower
  // number is served first. The blocker at -50 thus stands between -60 and 0.
  auto button = [this](int priority, int* count) {
    auto* made = gx::gxAutorelease(new vorrak::MenuButton());
    made->setContentSize(gx::GxSize(100, 100));
    made->setPosition(gx::GxPoint(190, 110));
    made->setTouchPriority(priority);
    made->setCallback([count](vorrak::MenuButton*) { ++*count; });
    scene->addChild(made);
  };
  button(0, &low);
  button(-60, &high);
  stack->setTouchesBlocked(true);
  EXPECT_TRUE(stack->getTouchBlocker()->isActive());
  // With no state to sit under, the blocker takes z order 1. It blocks without dimming.
  EXPECT_EQ(stack->getTouchBlocker()->getZOrder(), 1);
  EXPECT_FALSE(dim()->isVisible());
  tap(240, 160);
  // This point is outside both buttons, so only the blocker can meet it and neither count changes.
  tap(5, 5);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 1);

  stack->setTouchesBlocked(false);
  tap(240, 160);
  EXPECT_EQ(high, 2);
  EXPECT_FALSE(stack->getTouchBlocker()->isActive());
}

TEST_F(UiStackTest, TouchingTheBlockerClosesATopStateThatAsksForItAndTellsTheScreen) {
  int background = 0;
  stack->backgroundTouched = [&background] { ++background; };
  LoggingState* keeps = state("K");
  keeps->setBlocksTouchesBelow(true);
  stack->pushState(keeps);
  // Like the dim layer, the blocker goes one below its state at 100.
  EXPECT_EQ(stack->getTouchBlocker()->getZOrder(), 99);
  // The callback runs on a touch of the blocker even when the state stays open.
  tap(10, 10);
  EXPECT_EQ(background, 1);
  EXPECT_EQ(stack->getTopState(), keeps);

  // The flag takes effect on a state that is already shown, without another push.
  keeps->setClosesOnBackgroundTouch(true);
  tap(10, 10);
  EXPECT_EQ(background, 2);
  EXPECT_TRUE(stack->getStates().empty());
  // The blocker was wanted by that state alone and switches off with it.
  EXPECT_FALSE(stack->getTouchBlocker()->isActive());
}

TEST_F(UiStackTest, KeypadRegistrationFollowsTheStage) {
  EXPECT_TRUE(stack->isKeypadRegistered());
  // Removing the stack gives up the reference of the scene, so the test holds its own until the
  // stack is back in the tree.
  stack->retain();
  stack->removeFromParent();
  EXPECT_FALSE(stack->isKeypadRegistered());
  pressBack();
  EXPECT_EQ(log, Log{});
  // Switched off while away from the stage, the setting is remembered, so entering again does not
  // register. Switching it on while on stage registers at once.
  stack->setBackKeyHandling(false);
  scene->addChild(stack);
  EXPECT_FALSE(stack->isKeypadRegistered());
  stack->setBackKeyHandling(true);
  EXPECT_TRUE(stack->isKeypadRegistered());
  stack->release();
}

// The overlay of the notification node is never exited: a stack on it is still registered for
// the back key when the director ends, and the frame's pool holds it too; it must go while the
// keypad dispatcher it leaves is still there.
TEST_F(UiStackTest, AStackStillRegisteredWhenTheDirectorEndsLeavesItsDispatcherInTime) {
  gx::GxNode* overlayLayer = gx::GxNode::create();
  director->setNotificationNode(overlayLayer);
  // Entered by hand, so that the stack added next enters as well and registers for the key.
  overlayLayer->onEnter();
  LoggingStack* overlayStack = LoggingStack::create(&log);
  overlayLayer->addChild(overlayStack);
  ASSERT_TRUE(overlayStack->isKeypadRegistered());
  // The director is ended while the stack is still registered. Neither overlay pointer is used
  // after this, as the nodes may be gone.
  gxtest::captureStdout([&] { director->purgeDirector(); });
  EXPECT_FALSE(gx::GxDirector::sharedDirectorHasScheduler());
  // It also replaces the fixture's stack, whose old pointer must not be used after the purge.
  SetUp();  // a fresh director for the teardown
  EXPECT_EQ(log, Log{});
}

TEST_F(UiStackTest, AStateWithoutAStackClosesByItself) {
  LoggingState* alone = state("S");
  scene->addChild(alone);
  // Without a stack to ask, a state counts as the top one. Closing it still runs both hooks and
  // takes it out of its parent.
  EXPECT_TRUE(alone->isTopState());
  alone->close();
  EXPECT_EQ(log, (Log{"S closed", "S fadeOut"}));
  EXPECT_EQ(alone->getParent(), nullptr);
}

}  // namespace
