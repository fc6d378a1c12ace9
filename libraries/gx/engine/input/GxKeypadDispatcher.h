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
  GxPoint axis1;  ///< x read as a −1…1 axis; strictly between −0.2 and 0.2 is rest
  GxPoint axis2;
  float value1;
  float value2;
};

/// Keeps the objects that want hardware keys, in registration order, and the analog input
/// records. This platform delivers no keys, so the records stay zero.
class GxKeypadDispatcher : public GxObject {
 public:
  GxKeypadDispatcher();
  ~GxKeypadDispatcher() override;

  /// A delegate already registered stays once.
  void addDelegate(GxKeypadDelegate* delegate);
  void removeDelegate(GxKeypadDelegate* delegate);
  /// The first record; the records are contiguous.
  GxKeypadInputState* getInputStates() { return m_inputStates.data(); }
  GxArray* getDelegates() const { return m_delegates; }

 private:
  void forceAddDelegate(GxKeypadDelegate* delegate);
  void forceRemoveDelegate(GxKeypadDelegate* delegate);

  GxArray* m_delegates = nullptr;
  bool m_locked = false;
  bool m_toAdd = false;
  bool m_toRemove = false;
  gxCArray* m_handlersToAdd = nullptr;
  gxCArray* m_handlersToRemove = nullptr;
  std::vector<GxKeypadInputState> m_inputStates;
};

}  // namespace gx

#endif
