#ifndef GX_ACTIONS_GXACTION_H
#define GX_ACTIONS_GXACTION_H

#include "base/GxObject.h"

namespace gx {

class GxNode;

/// Tag of an action that has none.
constexpr int kGxActionTagInvalid = -1;

/// Root of the timed behaviours the action manager runs on a node.
class GxAction : public GxObject {
 public:
  GxAction() = default;
  static GxAction* create();

  /// `zone`, when given, is the subclass's copy to fill; the caller owns the result.
  GxObject* copyWithZone(GxZone* zone) override;

  /// Applies the action at normalised time t (0 start, 1 end).
  void update(float t) override;
  virtual bool isDone();
  /// Sets both the target and the original target.
  virtual void startWithTarget(GxNode* target);
  /// Clears the target; the original target stays.
  virtual void stop();
  /// Called once a frame with the frame's delta time.
  virtual void step(float dt);

  GxNode* getTarget() const { return m_target; }
  void setTarget(GxNode* target) { m_target = target; }
  /// The node the manager files this action under; survives stop.
  GxNode* getOriginalTarget() const { return m_originalTarget; }
  void setOriginalTarget(GxNode* target) { m_originalTarget = target; }
  int getTag() const { return m_tag; }
  void setTag(int tag) { m_tag = tag; }

 protected:
  GxNode* m_originalTarget = nullptr;  ///< not retained
  GxNode* m_target = nullptr;          ///< not retained; null once stopped
  int m_tag = kGxActionTagInvalid;
};

/// An action with a duration (0 for instant actions) that can be played backwards.
class GxFiniteTimeAction : public GxAction {
 public:
  float getDuration() const { return m_duration; }
  void setDuration(float duration) { m_duration = duration; }
  /// New autoreleased action playing this one backwards.
  virtual GxFiniteTimeAction* reverse() = 0;

 protected:
  GxFiniteTimeAction() = default;

  float m_duration = 0;
};

}  // namespace gx

#endif
