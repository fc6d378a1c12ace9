#ifndef GX_INPUT_GXTOUCHDISPATCHER_H
#define GX_INPUT_GXTOUCHDISPATCHER_H

#include "base/GxArrayRecord.h"
#include "base/GxObject.h"
#include "input/GxTouchDelegate.h"
#include "script/GxScriptSupport.h"

namespace gx {

class GxArray;
class GxTouchHandler;

// The phases kGxTouchBegan ... kGxTouchCancelled are the script interface's, so both headers
// can be used together.
enum { kGxTouchMax = kGxTouchCancelled + 1 };

/// Delivers the view's touches: targeted delegates first, then standard ones, each in
/// ascending priority. Registration changes during a dispatch are applied when it ends.
class GxTouchDispatcher : public GxObject, public EGLTouchDelegate {
 public:
  GxTouchDispatcher() = default;
  ~GxTouchDispatcher() override;
  bool init();

  bool isDispatchEvents() const { return m_dispatchEvents; }
  /// While off, no touch reaches any delegate.
  void setDispatchEvents(bool dispatchEvents) { m_dispatchEvents = dispatchEvents; }
  /// While off, only the touch with id 0 reaches any delegate.
  void setMultiTouchEnabled(bool enabled) { m_multiTouch = enabled; }
  bool isMultiTouchEnabled() const { return m_multiTouch; }

  /// The delegate must also be a GxObject; its handler retains it.
  void addStandardDelegate(GxTouchDelegate* delegate, int priority);
  void addTargetedDelegate(GxTouchDelegate* delegate, int priority, bool swallowsTouches);
  void removeDelegate(GxTouchDelegate* delegate);
  void removeAllDelegates();
  /// The delegate's handler, targeted list first; null when not registered.
  GxTouchHandler* findHandler(GxTouchDelegate* delegate);
  /// Re-sorts both lists; among equal priorities the order may change.
  void setPriority(int priority, GxTouchDelegate* delegate);

  void touches(GxSet* touches, GxEvent* event, unsigned int index);
  void touchesBegan(GxSet* touches, GxEvent* event) override;
  void touchesMoved(GxSet* touches, GxEvent* event) override;
  void touchesEnded(GxSet* touches, GxEvent* event) override;
  void touchesCancelled(GxSet* touches, GxEvent* event) override;

  GxArray* getTargetedHandlers() const { return m_targetedHandlers; }
  GxArray* getStandardHandlers() const { return m_standardHandlers; }

 private:
  void forceAddHandler(GxTouchHandler* handler, GxArray* array);
  void forceRemoveDelegate(GxTouchDelegate* delegate);
  void forceRemoveAllDelegates();
  void addHandler(GxTouchHandler* handler, bool targeted);
  GxTouchHandler* findHandler(GxArray* array, GxTouchDelegate* delegate);

  GxArray* m_targetedHandlers = nullptr;
  GxArray* m_standardHandlers = nullptr;
  int m_lockDepth = 0;  ///< dispatches under way; registration changes wait for 0
  bool m_toAdd = false;
  bool m_toRemove = false;
  GxArray* m_handlersToAdd = nullptr;
  gxCArray* m_handlersToRemove = nullptr;
  bool m_toQuit = false;
  bool m_dispatchEvents = false;
  bool m_multiTouch = true;
};

}  // namespace gx

#endif
