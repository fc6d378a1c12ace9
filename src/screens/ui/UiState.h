#ifndef VORRAK_UI_UISTATE_H
#define VORRAK_UI_UISTATE_H

#include "layers/GxLayer.h"

namespace util {

class UiStack;

/// A popup or panel on a UiStack: a window-sized layer with behaviour flags and the hooks its
/// subclasses override to animate in and out and to follow the stack.
class UiState : public gx::GxLayer {
 public:
  static UiState* create();
  /// Window-sized; false without a director.
  bool init() override;

  /// Calls fadeIn; the stack does not call it.
  virtual void show();
  /// Leaves the stack (popState), or without a stack runs onClosed and fadeOut.
  virtual void close();
  /// True; the stack does not ask.
  virtual bool canClose() { return true; }
  /// True while a state pushed above it hides it.
  virtual bool isHidden() { return m_hidden; }
  /// Without a stack, or the last state of its stack; false while queued or covered.
  virtual bool isTopState();

  /// The HUD hides its own elements while such a state is on its stack.
  virtual bool hidesHud() { return m_hidesHud; }
  virtual bool hidesAdBanner() { return m_hidesAdBanner; }
  /// The stack's touch blocker sits just below the topmost such state.
  virtual bool blocksTouchesBelow() { return m_blocksTouchesBelow; }
  /// Pushing this state hides every state below it.
  virtual bool hidesStatesBelow() { return m_hidesStatesBelow; }
  /// The stack dims the screen just below the topmost such state.
  virtual bool dimsBackground() { return m_dimsBackground; }
  /// May be closed to make room for another state.
  virtual bool isReplaceable() { return m_replaceable; }
  /// Passed over when replaceable states close, and never given the back key.
  virtual bool isPersistent() { return m_persistent; }
  /// Touching the stack's touch blocker closes it while it is the top state.
  virtual bool closesOnBackgroundTouch() { return m_closesOnBackgroundTouch; }
  /// The owner; not retained.
  virtual void setUiStack(UiStack* stack) { m_uiStack = stack; }
  UiStack* getUiStack() const { return m_uiStack; }

  /// Right after the state became a child of its stack; nothing in the base.
  virtual void fadeIn() {}
  /// Leaves the parent at once; subclasses animate first and remove themselves at the end.
  virtual void fadeOut();
  /// A state pushed above hides this one: a 0.2 s zoom to half size.
  virtual void onUiStateHide();
  /// It is the top state again: a 0.2 s zoom back to full size.
  virtual void onUiStateUnhide();
  virtual void onPushed() {}
  virtual void onClosed() {}
  virtual void onUiStackChanged() {}
  /// Closes the state.
  virtual void onBackPressed();

  void setHidden(bool hidden) { m_hidden = hidden; }
  void setHidesHud(bool on) { m_hidesHud = on; }
  void setBlocksTouchesBelow(bool on) { m_blocksTouchesBelow = on; }
  void setHidesStatesBelow(bool on) { m_hidesStatesBelow = on; }
  void setDimsBackground(bool on) { m_dimsBackground = on; }
  void setClosesOnBackgroundTouch(bool on) { m_closesOnBackgroundTouch = on; }

 protected:
  bool m_hidden = false;
  UiStack* m_uiStack = nullptr;
  bool m_hidesHud = true;
  bool m_hidesAdBanner = false;
  bool m_blocksTouchesBelow = false;
  bool m_hidesStatesBelow = true;
  bool m_dimsBackground = false;
  bool m_replaceable = false;
  bool m_persistent = false;
  bool m_closesOnBackgroundTouch = false;
};

}  // namespace util

#endif
