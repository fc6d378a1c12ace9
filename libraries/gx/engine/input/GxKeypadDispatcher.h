#ifndef GX_INPUT_GXKEYPADDISPATCHER_H
#define GX_INPUT_GXKEYPADDISPATCHER_H

#include <functional>
#include <vector>

#include "base/GxArrayRecord.h"
#include "base/GxGeometry.h"
#include "base/GxObject.h"

namespace gx {

class GxArray;
class GxKeypadDelegate;

enum { kTypeBackClicked = 1, kTypeMenuClicked };

/// One analog input record that screens poll each frame.
struct GxKeypadInputState {
  int id;
  GxPoint axis1;  ///< first stick, each axis −1…1 (right and up positive); within ±0.2 is rest
  GxPoint axis2;  ///< second stick
  float value1;
  float value2;
};

/// Keeps the objects that want hardware keys, in registration order, and the analog input
/// records, which the platform's game-controller intake keeps up to date (zero without one).
class GxKeypadDispatcher : public GxObject {
 public:
  GxKeypadDispatcher();
  ~GxKeypadDispatcher() override;

  /// A delegate already registered stays once.
  void addDelegate(GxKeypadDelegate* delegate);
  void removeDelegate(GxKeypadDelegate* delegate);
  /// Drops every registration, releasing the delegates (the director's end).
  void removeAllDelegates();
  /// The back (kTypeBackClicked) or menu (kTypeMenuClicked) key. One press is one step back:
  /// it goes to the latest registered delegate whose class handles that key (the screen on
  /// top), past those that leave it as GxKeypadDelegate has it (widgets that only read the
  /// controller); delegates added or removed meanwhile take effect afterwards.
  void dispatchKeypadMessage(int type);
  /// A controller key went down or up: every delegate hears it in registration order;
  /// delegates added or removed meanwhile take effect afterwards.
  void dispatchControllerKey(int key, bool pressed);
  /// The first record; the records are contiguous.
  GxKeypadInputState* getInputStates() { return m_inputStates.data(); }
  GxArray* getDelegates() const { return m_delegates; }

 private:
  /// Calls `call` for each delegate, oldest or latest first, with the list locked, until it
  /// answers false; then applies the queues.
  void dispatch(bool latestFirst, const std::function<bool(GxKeypadDelegate*)>& call);
  void forceAddDelegate(GxKeypadDelegate* delegate);
  void forceRemoveDelegate(GxKeypadDelegate* delegate);

  GxArray* m_delegates = nullptr;
  int m_lockDepth = 0;  ///< dispatches under way
  bool m_toAdd = false;
  bool m_toRemove = false;
  gxCArray* m_handlersToAdd = nullptr;
  gxCArray* m_handlersToRemove = nullptr;
  std::vector<GxKeypadInputState> m_inputStates;
};

}  // namespace gx

#endif
