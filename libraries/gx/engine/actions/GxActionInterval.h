#ifndef GX_ACTIONS_GXACTIONINTERVAL_H
#define GX_ACTIONS_GXACTIONINTERVAL_H

#include "actions/GxAction.h"

namespace gx {

/// An action that lasts a given time: turns frame delta times into a progress t from 0 to 1.
/// A duration of exactly 0 is stored as FLT_EPSILON; the first step after a start shows t = 0.
class GxActionInterval : public GxFiniteTimeAction {
 public:
  GxActionInterval() = default;
  /// A bare interval action; its update only logs.
  static GxActionInterval* create(float duration);
  bool initWithDuration(float duration);

  float getElapsed() const { return m_elapsed; }

  GxObject* copyWithZone(GxZone* zone) override;
  bool isDone() override;
  void startWithTarget(GxNode* target) override;
  void step(float dt) override;
  /// Not supported on the base: asserts and returns null.
  GxActionInterval* reverse() override;

  /// Only the easing and grid families support an amplitude; here they assert.
  virtual void setAmplitudeRate(float amp);
  virtual float getAmplitudeRate();

 protected:
  float m_elapsed = 0;
  bool m_firstTick = true;
};

/// The zero rule of interval durations: exactly 0 becomes FLT_EPSILON, anything else stays.
float gxIntervalDuration(float duration);

/// The object a copyWithZone fills: the subclass's copy handed in the zone, or a new T.
template <typename T>
T* gxZoneCopy(GxZone* zone) {
  return zone ? static_cast<T*>(static_cast<GxObject*>(zone)) : new T();
}

/// An empty finite action; pads one-action sequences and spawns. Always done.
class ExtraAction : public GxFiniteTimeAction {
 public:
  static ExtraAction* create();
  GxObject* copyWithZone(GxZone* zone) override;
  ExtraAction* reverse() override;
  void update(float t) override {}
  void step(float dt) override {}
};

/// Waits for its duration and does nothing else.
class GxDelayTime : public GxActionInterval {
 public:
  static GxDelayTime* create(float duration);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override {}
  GxDelayTime* reverse() override;
};

}  // namespace gx

#endif
