#ifndef ZQUTIL_GXACTIONCHANGEVALUEOVERTIME_H
#define ZQUTIL_GXACTIONCHANGEVALUEOVERTIME_H

#include "actions/GxActionInterval.h"

namespace zqutil {

/// Moves a plain value held elsewhere from its value at creation to an end value over the
/// action's duration (whole numbers truncate toward zero). The value must outlive the action.
template <typename T>
class GxActionChangeValueOverTime : public gx::GxActionInterval {
 public:
  /// Autoreleased; the start is read from the target now.
  static GxActionChangeValueOverTime* create(T* target, T endValue, float duration) {
    auto* action = new GxActionChangeValueOverTime();
    action->initWithDuration(duration);
    action->m_value = target;
    action->m_endValue = endValue;
    action->m_startValue = target ? *target : T();
    return gx::gxAutorelease(action);
  }

  /// progress: 0 at the start, 1 at the end, eased when wrapped in an easing action.
  void update(float progress) override {
    if (!m_value) return;
    *m_value = static_cast<T>(m_startValue + (m_endValue - m_startValue) * progress);
  }

 private:
  T* m_value = nullptr;
  T m_endValue{};
  T m_startValue{};
};

}  // namespace zqutil

#endif
