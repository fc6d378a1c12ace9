#ifndef GX_ACTIONS_GXACTIONPROGRESS_H
#define GX_ACTIONS_GXACTIONPROGRESS_H

#include "actions/GxActionInterval.h"

namespace gx {

class GxProgressTimer;

/// A progress timer's percentage from its current value (0 when full) to a target.
class GxProgressTo : public GxActionInterval {
 public:
  static GxProgressTo* create(float duration, float percent);
  bool initWithDuration(float duration, float percent);
  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  float m_to = 0;
  float m_from = 0;
  GxProgressTimer* m_timer = nullptr;  ///< the running target as a progress timer
};

/// A progress timer's percentage from one value to another; reverses by swapping them.
class GxProgressFromTo : public GxActionInterval {
 public:
  static GxProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
  bool initWithDuration(float duration, float fromPercentage, float toPercentage);
  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void update(float t) override;
  GxActionInterval* reverse() override;

 protected:
  float m_to = 0;
  float m_from = 0;
  GxProgressTimer* m_timer = nullptr;  ///< the running target as a progress timer
};

}  // namespace gx

#endif
