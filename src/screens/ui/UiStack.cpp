/*
 * Keeps the shown states as child layers in one list and the waiting ones in a second, with one
 * reference held per entry in both. Every removal from the stack goes through removeState, which
 * also takes whatever lies above the state; pushing, popping and closing then announce the change
 * and end in updateBackground, which works out the touch blocker and the dimming layer afresh from
 * the two force flags and the states' own answers. Hooks may change the stack while it is at work,
 * so loops over them run on copies with references held.
 */
#include "ui/UiStack.h"

#include <algorithm>
#include <cstdint>

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "input/GxKeypadDispatcher.h"
#include "layers/GxLayerColor.h"
#include "ui/BlockTouchesLayer.h"
#include "ui/UiState.h"

namespace util {

namespace {

// The gap between neighbours leaves room for the blocker and the dimming layer: under a second
// state at 200 they sit at 199, still above the first at 100.
constexpr int kZStep = 100;
constexpr int kTouchBlockerPriority = -50;
// Holds only until updateBackground first shows the blocker and moves it below a state.
constexpr int kTouchBlockerZ = 10000;
constexpr uint8_t kDimOpacity = 150;
constexpr float kDimInSeconds = 0.5f;
constexpr float kDimOutSeconds = 1.0f;

bool contains(const std::vector<UiState*>& states, UiState* state) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

}  // namespace

UiStack* UiStack::create() {
  auto* stack = new UiStack();
  return gx::gxCreated(stack, stack->init());
}

UiStack::~UiStack() {
  for (UiState* state : m_queued) state->release();
  for (UiState* state : m_states) state->release();
  updateKeypadRegistration(false);
}

bool UiStack::init() {
  if (!GxLayer::init()) return false;
  m_touchBlocker = gx::gxShared(vorrak::BlockTouchesLayer::create(kTouchBlockerPriority));
  m_touchBlocker->setAnchorPoint(gx::GxPoint(0, 0));
  m_touchBlocker->setPosition(gx::GxPoint(0, 0));
  m_touchBlocker->onTouch = [this] { onBackgroundTouched(); };
  m_touchBlocker->setVisible(false);
  addChild(m_touchBlocker.get(), kTouchBlockerZ);

  const gx::GxSize& size = getContentSize();
  // Starts at opacity 0, so the first dimming fades in from clear.
  m_dimLayer = gx::gxShared(gx::GxLayerColor::create(gx::gxColor4B{37, 57, 68, 0}, size.width, size.height));
  m_dimLayer->setPosition(gx::GxPoint(0, 0));
  m_dimLayer->setAnchorPoint(gx::GxPoint(0, 0));
  m_dimLayer->setVisible(false);
  m_dimLayer->setTouchEnabled(false);
  addChild(m_dimLayer.get(), 0);

  // There is no parent yet, so this sets the flag alone; onEnterTransitionFinish does the
  // registration.
  setBackKeyHandling(true);
  return true;
}

void UiStack::onEnterTransitionFinish() {
  // Must be cleared before the registration below, which does not reach the dispatcher while the
  // flag is set.
  m_notRunning = false;
  GxLayer::onEnterTransitionFinish();
  if (m_backKeyHandling) updateKeypadRegistration(true);
}

void UiStack::onExitTransitionStart() {
  GxNode::onExitTransitionStart();
  // The mirror of the enter step: the delegate is taken off while m_notRunning is still false,
  // otherwise the dispatcher would keep it.
  if (m_backKeyHandling) updateKeypadRegistration(false);
  m_notRunning = true;
}

void UiStack::updateKeypadRegistration(bool on) {
  // A repeated request ends here, so the delegate is not added or removed twice in a row.
  if (m_keypadRegistered == on) return;
  m_keypadRegistered = on;
  if (m_notRunning) return;
  gx::GxKeypadDispatcher* keys = gx::GxDirector::sharedDirector()->getKeypadDispatcher();
  if (on)
    keys->addDelegate(this);
  else
    keys->removeDelegate(this);
}

void UiStack::setBackKeyHandling(bool on) {
  if (m_backKeyHandling == on) return;
  m_backKeyHandling = on;
  if (getParent()) updateKeypadRegistration(on);
}

void UiStack::forEachState(const std::function<void(UiState*)>& hook) {
  // The copy keeps the loop valid when a hook changes m_states, and the extra references keep each
  // state alive until the loop is done. A state that an earlier hook removed is skipped; one
  // pushed meanwhile is not visited.
  const std::vector<UiState*> states = m_states;
  for (UiState* state : states) state->retain();
  for (UiState* state : states) {
    if (contains(m_states, state)) hook(state);
  }
  for (UiState* state : states) state->release();
}

void UiStack::pushState(UiState* state) {
  if (!state) return;
  state->setUiStack(this);
  // Counted before the state joins the list, hence the + 1: the first state gets 100, the third
  // 300.
  const int z = kZStep * (static_cast<int>(m_states.size()) + 1);
  if (state->hidesStatesBelow()) {
    // Runs before the new state is in m_states, so it cannot hide itself. States hidden earlier
    // are passed over and do not repeat their zoom.
    forEachState([](UiState* below) {
      if (below->isHidden()) return;
      below->setHidden(true);
      below->onUiStateHide();
    });
  }
  m_states.push_back(state);
  // The list's own reference, separate from the one the parent holds on its child; removeState
  // gives it back.
  state->retain();
  addChild(state, z);
  state->fadeIn();
  forEachState([](UiState* each) { each->onUiStackChanged(); });
  onUiStackChanged();
  onStatePushed(state);
  state->onPushed();
  updateBackground();
}

void UiStack::addState(UiState* state, bool appendToQueue) {
  if (!state) return;
  // Persistent states survive this, so with a persistent panel at the bottom the stack does not
  // become empty and the new state is queued.
  if (!m_states.empty() && canReplaceStates()) closeReplaceableStates();
  if (m_states.empty()) {
    pushState(state);
    return;
  }
  m_queued.insert(appendToQueue ? m_queued.end() : m_queued.begin(), state);
  state->setUiStack(this);
  // The queue's reference, given back by showNextQueuedState, removeState or the destructor.
  state->retain();
}

bool UiStack::canReplaceStates() {
  return std::all_of(m_states.begin(), m_states.end(),
                     [](UiState* state) { return state->isPersistent() || state->isReplaceable(); });
}

void UiStack::closeReplaceableStates() {
  bool removed = false;
  // Goes from the top down and checks the index again, since one removal can take several states.
  // With a closable state A, a persistent P above it and a closable B on top, B goes, P is passed
  // over, then A goes and takes P with it. isReplaceable is not asked here; addState does that
  // through canReplaceStates.
  for (size_t i = m_states.size(); i-- > 0;) {
    if (i >= m_states.size() || m_states[i]->isPersistent()) continue;
    removeState(m_states[i]);
    removed = true;
  }
  if (!removed) return;
  forEachState([](UiState* each) { each->onUiStackChanged(); });
  onUiStackChanged();
  updateBackground();
}

void UiStack::replaceStates(UiState* state) {
  closeReplaceableStates();
  pushState(state);
}

void UiStack::removeState(UiState* state) {
  const auto found = std::find(m_states.begin(), m_states.end(), state);
  if (found != m_states.end()) {
    // The stack lets go of the whole slice first, so hooks see it settled.
    const std::vector<UiState*> leaving(found, m_states.end());
    m_states.erase(found, m_states.end());
    for (UiState* gone : leaving) {
      gone->onClosed();
      gone->release();  // still alive: it is a child until its fadeOut removes it
      gone->fadeOut();
    }
  } else {
    // A state still in the queue leaves without onClosed or fadeOut, as it was not shown.
    const auto queued = std::find(m_queued.begin(), m_queued.end(), state);
    if (queued != m_queued.end()) {
      m_queued.erase(queued);
      state->release();
    }
  }
  // The state that is now on top comes back if a removed one had hidden it; states further down
  // stay hidden.
  UiState* top = getTopState();
  if (top && top->isHidden()) {
    top->setHidden(false);
    top->onUiStateUnhide();
  }
}

void UiStack::popState(UiState* state) {
  retain();  // a hook may drop the screen that holds the stack
  removeState(state);
  showNextQueuedState();
  forEachState([](UiState* each) { each->onUiStackChanged(); });
  onUiStackChanged();
  updateBackground();
  release();
}

void UiStack::showNextQueuedState() {
  if (!m_states.empty() || m_queued.empty()) return;
  UiState* next = m_queued.front();
  m_queued.erase(m_queued.begin());
  pushState(next);
  // Comes after the push, which has taken its own reference, so the state is held throughout.
  next->release();
}

void UiStack::popAllStates() {
  if (m_states.empty()) return;
  while (!m_states.empty()) removeState(m_states.back());
  onUiStackChanged();
  updateBackground();
}

void UiStack::setTouchesBlocked(bool blocked) {
  if (blocked == m_touchesBlocked) return;
  m_touchesBlocked = blocked;
  updateBackground();
}

void UiStack::setBackgroundDimmed(bool dimmed) {
  if (dimmed == m_backgroundDimmed) return;
  m_backgroundDimmed = dimmed;
  updateBackground();
}

void UiStack::updateBackground() {
  bool block = m_touchesBlocked || m_backgroundDimmed;
  bool dim = m_backgroundDimmed;
  int z = -1;
  for (UiState* state : m_states) {
    const bool blocks = state->blocksTouchesBelow();
    const bool dims = state->dimsBackground();
    block = block || blocks;
    dim = dim || dims;
    // Later states overwrite earlier ones, so the topmost that blocks or dims decides the place of
    // both layers. With states at 100 and 200 of which only the lower blocks, z is 99.
    if (blocks || dims) z = state->getZOrder() - 1;
  }
  // Forced blocking without a state that blocks or dims still needs a place above the content at
  // 0.
  if (z < 1 && block) z = 1;

  m_touchBlocker->stopAllActions();
  if (block && z > 0) {
    m_touchBlocker->setVisible(true);
    reorderChild(m_touchBlocker.get(), z);
  } else {
    m_touchBlocker->setVisible(false);
  }

  // A fade-out still running would end in its hide action and switch off a layer that has just
  // been dimmed again.
  m_dimLayer->stopAllActions();
  if (dim && z > 0) {
    m_dimLayer->setVisible(true);
    m_dimLayer->runAction(gx::GxFadeTo::create(kDimInSeconds, kDimOpacity));
    reorderChild(m_dimLayer.get(), z);
  } else {
    // The layer is hidden once the fade has ended, not before, so the dimming does not vanish at a
    // stroke.
    m_dimLayer->runAction(
        gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(kDimOutSeconds, 0), gx::GxHide::create()));
  }
}

void UiStack::onBackgroundTouched() {
  UiState* top = getTopState();
  if (top && top->closesOnBackgroundTouch()) popState(top);
  if (backgroundTouched) backgroundTouched();
}

void UiStack::keyBackClicked() {
  GxLayer::keyBackClicked();
  if (!m_backKeyThrottle.check()) return;
  if (!m_backKeyHandling) {
    onBackKeyWithoutState();
    return;
  }
  // Finds the topmost state that is not persistent. If a persistent one lies above it, the key
  // press does nothing: neither that state nor onBackKeyWithoutState is called.
  UiState* lastOpen = nullptr;
  for (UiState* state : m_states) {
    if (!state->isPersistent()) lastOpen = state;
  }
  if (!lastOpen) {
    onBackKeyWithoutState();
  } else if (lastOpen == getTopState()) {
    lastOpen->onBackPressed();
  }
}

}  // namespace util
