#ifndef VORRAK_UI_UISTACK_H
#define VORRAK_UI_UISTACK_H

#include <functional>
#include <vector>

#include "base/GxSharedPtr.h"
#include "layers/GxLayer.h"
#include "ui/TimeThrottle.h"

namespace gx {
class GxLayerColor;
}

namespace vorrak {
class BlockTouchesLayer;
}

namespace util {

class UiState;

/// A screen that shows popups and panels over its own content. States stack with z-orders
/// 100, 200, …; further states wait in a queue while the shown ones may not be replaced. The
/// stack hides the states below a new one, dims the screen below the topmost dimming state,
/// swallows touches below the topmost blocking state and gives the back key to its top state.
class UiStack : public gx::GxLayer {
 public:
  static UiStack* create();
  /// Releases every state without hooks.
  ~UiStack() override;
  /// Adds the touch blocker (priority -50) and the dimming layer, both hidden, and switches
  /// back-key handling on. False only when the layer cannot be initialised.
  bool init() override;

  void onEnterTransitionFinish() override;
  void onExitTransitionStart() override;
  /// The back key, at most once per 300 ms: to the top state unless it is persistent or no
  /// state takes it (then onBackKeyWithoutState).
  void keyBackClicked() override;

  /// Shows the state at once on top.
  void pushState(UiState* state);
  /// Shows the state when the stack is empty once replaceable states have made room; queues
  /// it otherwise, at the back or (appendToQueue false) as the next to show.
  void addState(UiState* state, bool appendToQueue);
  /// True when every state that is not persistent is replaceable.
  bool canReplaceStates();
  /// Closes every state that is not persistent (and what lies above it).
  void closeReplaceableStates();
  void replaceStates(UiState* state);
  /// Takes the state and every state above it off, then shows the next queued one.
  void popState(UiState* state);
  /// The removal step shared by the operations above; no announcements.
  void removeState(UiState* state);
  /// Pushes the front of the queue when the stack is empty.
  void showNextQueuedState();
  /// Takes every state off, top first; the queue stays.
  void popAllStates();
  /// Forces the touch blocker on (at z-order 1 at least) or off.
  void setTouchesBlocked(bool blocked);
  /// Forces the dimming layer on, with the touch blocker, or lets the states decide again.
  void setBackgroundDimmed(bool dimmed);
  /// Places and shows or hides the touch blocker and the dimming layer.
  void updateBackground();
  void setBackKeyHandling(bool on);
  /// Keeps the keypad registration in step; the dispatcher is told only while running.
  void updateKeypadRegistration(bool on);

  /// After a push.
  virtual void onStatePushed(UiState* state) {}
  /// After every push, pop, close to make room and pop-all.
  virtual void onUiStackChanged() {}
  /// The back key found no state to take it.
  virtual void onBackKeyWithoutState() {}

  const std::vector<UiState*>& getStates() const { return m_states; }
  const std::vector<UiState*>& getQueued() const { return m_queued; }
  UiState* getTopState() const { return m_states.empty() ? nullptr : m_states.back(); }
  vorrak::BlockTouchesLayer* getTouchBlocker() const { return m_touchBlocker.get(); }
  gx::GxLayerColor* getDimLayer() const { return m_dimLayer.get(); }
  bool isKeypadRegistered() const { return m_keypadRegistered; }

  /// Called after every touch the touch blocker claims.
  std::function<void()> backgroundTouched;

 private:
  void onBackgroundTouched();
  /// Calls `hook` on every state still on the stack, bottom first; hooks may change the stack.
  void forEachState(const std::function<void(UiState*)>& hook);

  std::vector<UiState*> m_states;  ///< bottom first; one reference each
  std::vector<UiState*> m_queued;  ///< next to show first; one reference each
  gx::gx_shared_ptr<vorrak::BlockTouchesLayer> m_touchBlocker;
  gx::gx_shared_ptr<gx::GxLayerColor> m_dimLayer;
  bool m_touchesBlocked = false;
  bool m_backgroundDimmed = false;
  bool m_backKeyHandling = false;
  bool m_keypadRegistered = false;
  bool m_notRunning = true;
  vorrak::TimeThrottle m_backKeyThrottle{std::chrono::milliseconds(300)};
};

}  // namespace util

#endif
