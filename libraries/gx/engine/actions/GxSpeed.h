#ifndef GX_ACTIONS_GXSPEED_H
#define GX_ACTIONS_GXSPEED_H

#include "actions/GxAction.h"

namespace gx {

/// Plays an inner action with its time multiplied by a speed.
class GxSpeed : public GxAction {
 public:
  GxSpeed() = default;
  ~GxSpeed() override;

  /// Retains the action; autoreleased.
  static GxSpeed* create(GxFiniteTimeAction* action, float speed);
  bool initWithAction(GxFiniteTimeAction* action, float speed);

  float getSpeed() const { return m_speed; }
  void setSpeed(float speed) { m_speed = speed; }
  GxFiniteTimeAction* getInnerAction() const { return m_innerAction; }

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() override;
  /// The inner action reversed, at the same speed; autoreleased.
  virtual GxSpeed* reverse();

 private:
  float m_speed = 0;
  GxFiniteTimeAction* m_innerAction = nullptr;  ///< retained
};

}  // namespace gx

#endif
