/*
 * Default behaviour of a state. Closing goes through the stack when there is one, so that the
 * stack can drop its reference, call onClosed and fadeOut and show what comes next; a state
 * without a stack makes those two calls itself.
 */
#include "ui/UiState.h"

#include "actions/GxActionEase.h"
#include "actions/GxActionTransform.h"
#include "ui/UiStack.h"

namespace util {

namespace {
constexpr float kHideSeconds = 0.2f;
}  // namespace

UiState* UiState::create() {
  auto* state = new UiState();
  return gx::gxCreated(state, state->init());
}

bool UiState::init() { return GxLayer::init(); }

void UiState::show() { fadeIn(); }

void UiState::close() {
  if (m_uiStack) {
    m_uiStack->popState(this);
    return;
  }
  onClosed();
  fadeOut();
}

bool UiState::isTopState() {
  if (!m_uiStack) return true;
  const auto& states = m_uiStack->getStates();
  return !states.empty() && states.back() == this;
}

void UiState::fadeOut() { removeFromParentAndCleanup(true); }

// Changes the scale alone: the node stays visible and a child of the stack while covered.
void UiState::onUiStateHide() { runAction(gx::GxEaseSineOut::create(gx::GxScaleTo::create(kHideSeconds, 0.5f))); }

void UiState::onUiStateUnhide() { runAction(gx::GxEaseSineOut::create(gx::GxScaleTo::create(kHideSeconds, 1.0f))); }

void UiState::onBackPressed() { close(); }

}  // namespace util
