#ifndef VORRAK_CORE_BASEINPUTCOMPONENT_H
#define VORRAK_CORE_BASEINPUTCOMPONENT_H

#include <map>

#include "core/Component.h"
#include "input/GxTouchDelegate.h"

namespace vorrak {

/// Base of the components that take touches on the battle map. Subclasses register as a
/// standard touch delegate with the touch priority when enabled, and record in the shared touch
/// state which component claimed which touch.
class BaseInputComponent : public Component, public gx::GxStandardTouchDelegate {
 public:
  using Component::init;
  /// Component::init, then stores the input settings; stores nothing when that fails.
  virtual bool init(GameObject* owner, int id, const char* name, int touchPriority, bool checkTouchArea,
                    bool pinchEnabled);

  int getTouchPriority() const { return m_touchPriority; }
  /// A new touch is claimed only when it hits the component's area.
  bool isCheckTouchArea() const { return m_checkTouchArea; }
  /// Two-finger gestures are handled while exactly two touches are down.
  bool isPinchEnabled() const { return m_pinchEnabled; }

  /// No touch down, none claimed and the long-press timer idle; the battle scene calls it when it
  /// sets up or loads.
  static void resetTouchState();

 protected:
  /// Touch id → the component that claimed it.
  static std::map<int, BaseInputComponent*>& touchOwners();
  /// Touch id → down.
  static std::map<int, bool>& activeTouches();
  static int& activeTouchCount();

 private:
  int m_touchPriority = 0;
  bool m_checkTouchArea = false;
  bool m_pinchEnabled = false;
};

}  // namespace vorrak

#endif
