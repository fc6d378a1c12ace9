/*
 * Keeps one record of the touches on the map for all input components together, beside the
 * settings each component stores for itself. The static accessors return references into that
 * record, so subclasses change it in place.
 */
#include "map/BaseInputComponent.h"

#include "map/TouchTimer.h"

namespace vorrak {

namespace {

struct TouchState {
  std::map<int, BaseInputComponent*> owners;  ///< not retained
  std::map<int, bool> active;
  int activeCount = 0;
};

TouchState& touchState() {
  static TouchState state;
  return state;
}

}  // namespace

bool BaseInputComponent::init(GameObject* owner, int id, const char* name, int touchPriority, bool checkTouchArea,
                              bool pinchEnabled) {
  if (!Component::init(owner, id, name)) return false;
  m_touchPriority = touchPriority;
  m_checkTouchArea = checkTouchArea;
  m_pinchEnabled = pinchEnabled;
  return true;
}

// The count is stored apart from the map of active touches, so clearing one without the other
// would leave them in disagreement.
void BaseInputComponent::resetTouchState() {
  touchState().owners.clear();
  touchState().active.clear();
  touchState().activeCount = 0;
  TouchTimer::resetShared();
}

std::map<int, BaseInputComponent*>& BaseInputComponent::touchOwners() { return touchState().owners; }

std::map<int, bool>& BaseInputComponent::activeTouches() { return touchState().active; }

int& BaseInputComponent::activeTouchCount() { return touchState().activeCount; }

}  // namespace vorrak
