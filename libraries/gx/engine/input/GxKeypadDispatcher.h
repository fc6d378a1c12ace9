#ifndef GX_INPUT_GXKEYPADDISPATCHER_H
#define GX_INPUT_GXKEYPADDISPATCHER_H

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
  /// A controller key went down or up: every delegate hears it in registration order; delegates
  /// added or removed meanwhile take effect afterwards.
  void dispatchControllerKey(int key, bool pressed);
  /// The back key (kTypeBackClicked) or the menu key (kTypeMenuClicked) was pressed: every
  /// delegate hears it in registration order, with registrations waiting as for controller keys.
  void dispatchKeypadKey(int type);
  /// The first record; the records are contiguous.
  GxKeypadInputState* getInputStates() { return m_inputStates.data(); }
  GxArray* getDelegates() const { return m_delegates; }

 private:
  void forceAddDelegate(GxKeypadDelegate* delegate);
  void forceRemoveDelegate(GxKeypadDelegate* delegate);
  /// Ends a dispatch; the last one applies the registrations that waited for it.
  void unlock();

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
