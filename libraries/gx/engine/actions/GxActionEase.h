#ifndef GX_ACTIONS_GXACTIONEASE_H
#define GX_ACTIONS_GXACTIONEASE_H

#include "actions/GxActionInterval.h"

namespace gx {

/// Wraps an interval action and reshapes its progress: update(t) gives the inner action f(t).
/// The base passes t through unchanged.
class GxActionEase : public GxActionInterval {
 public:
  GxActionEase() = default;
  ~GxActionEase() override;
  /// Null when `action` is null.
  static GxActionEase* create(GxActionInterval* action);
  /// Takes the inner action's duration and retains it; false for a null action.
  bool initWithAction(GxActionInterval* action);

  virtual GxActionInterval* getInnerAction() { return m_inner; }

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void update(float t) override;
  GxActionInterval* reverse() override;

 protected:
  GxActionInterval* m_inner = nullptr;
};

/// An easing with a rate; the base passes t through.
class GxEaseRateAction : public GxActionEase {
 public:
  static GxEaseRateAction* create(GxActionInterval* action, float rate);
  bool initWithAction(GxActionInterval* action, float rate);

  float getRate() const { return m_rate; }
  void setRate(float rate) { m_rate = rate; }

  GxObject* copyWithZone(GxZone* zone) override;
  /// The same class with rate 1/rate.
  GxActionInterval* reverse() override;

 protected:
  float m_rate = 0;
};

/// t^rate.
class GxEaseIn : public GxEaseRateAction {
 public:
  static GxEaseIn* create(GxActionInterval* action, float rate);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// t^(1/rate).
class GxEaseOut : public GxEaseRateAction {
 public:
  static GxEaseOut* create(GxActionInterval* action, float rate);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// t^rate for the first half, mirrored for the second.
class GxEaseInOut : public GxEaseRateAction {
 public:
  static GxEaseInOut* create(GxActionInterval* action, float rate);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// An elastic easing with a period; the base passes t through and cannot be reversed.
class GxEaseElastic : public GxActionEase {
 public:
  static GxEaseElastic* create(GxActionInterval* action, float period = 0.3f);
  bool initWithAction(GxActionInterval* action, float period = 0.3f);

  float getPeriod() const { return m_period; }
  void setPeriod(float period) { m_period = period; }

  GxObject* copyWithZone(GxZone* zone) override;
  /// Asserts "Override me" and returns null.
  GxActionInterval* reverse() override;

 protected:
  float m_period = 0.3f;
};

/// Elastic swing at the start.
class GxEaseElasticIn : public GxEaseElastic {
 public:
  static GxEaseElasticIn* create(GxActionInterval* action, float period = 0.3f);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// Elastic swing at the end.
class GxEaseElasticOut : public GxEaseElastic {
 public:
  static GxEaseElasticOut* create(GxActionInterval* action, float period = 0.3f);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// Elastic swing at both ends; a period of 0 becomes 0.45 on the first update off the ends.
class GxEaseElasticInOut : public GxEaseElastic {
 public:
  static GxEaseElasticInOut* create(GxActionInterval* action, float period = 0.3f);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// Base of the bounce easings; passes t through.
class GxEaseBounce : public GxActionEase {
 public:
  static GxEaseBounce* create(GxActionInterval* action);
  /// Bounce shape used by the subclasses.
  float bounceTime(float t);
  GxObject* copyWithZone(GxZone* zone) override;
  GxActionInterval* reverse() override;
};

/// 2^(10(t - 1)) - 0.001; 0 at t = 0.
class GxEaseExponentialIn : public GxActionEase {
 public:
  static GxEaseExponentialIn* create(GxActionInterval* action);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// 1 - 2^(-10t); 1 at t = 1.
class GxEaseExponentialOut : public GxActionEase {
 public:
  static GxEaseExponentialOut* create(GxActionInterval* action);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// Exponential in for the first half, out for the second.
class GxEaseExponentialInOut : public GxActionEase {
 public:
  static GxEaseExponentialInOut* create(GxActionInterval* action);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// 1 - cos(t·π/2).
class GxEaseSineIn : public GxActionEase {
 public:
  static GxEaseSineIn* create(GxActionInterval* action);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// sin(t·π/2).
class GxEaseSineOut : public GxActionEase {
 public:
  static GxEaseSineOut* create(GxActionInterval* action);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// -(cos(π·t) - 1) / 2.
class GxEaseSineInOut : public GxActionEase {
 public:
  static GxEaseSineInOut* create(GxActionInterval* action);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// Bounces at the start.
class GxEaseBounceIn : public GxEaseBounce {
 public:
  static GxEaseBounceIn* create(GxActionInterval* action);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// Bounces at the end.
class GxEaseBounceOut : public GxEaseBounce {
 public:
  static GxEaseBounceOut* create(GxActionInterval* action);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// Bounces at both ends.
class GxEaseBounceInOut : public GxEaseBounce {
 public:
  static GxEaseBounceInOut* create(GxActionInterval* action);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// Draws back below 0 before moving forward.
class GxEaseBackIn : public GxActionEase {
 public:
  static GxEaseBackIn* create(GxActionInterval* action);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// Overshoots 1 before settling.
class GxEaseBackOut : public GxActionEase {
 public:
  static GxEaseBackOut* create(GxActionInterval* action);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

/// Draws back at the start and overshoots at the end.
class GxEaseBackInOut : public GxActionEase {
 public:
  static GxEaseBackInOut* create(GxActionInterval* action);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxActionInterval* reverse() override;
};

}  // namespace gx

#endif
