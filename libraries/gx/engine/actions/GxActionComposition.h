#ifndef GX_ACTIONS_GXACTIONCOMPOSITION_H
#define GX_ACTIONS_GXACTIONCOMPOSITION_H

#include "actions/GxActionInterval.h"

namespace gx {

class GxArray;

/// Two actions one after the other; longer lists fold from the left.
class GxSequence : public GxActionInterval {
 public:
  GxSequence() = default;
  ~GxSequence() override;
  /// Both actions retained; duration is the sum of theirs. Null when either is null.
  static GxSequence* createWithTwoActions(GxFiniteTimeAction* one, GxFiniteTimeAction* two);
  /// Null-terminated list; a single action is padded with an ExtraAction; null first gives null.
  static GxSequence* create(GxFiniteTimeAction* action1, ...);
  /// Same over an array; an empty array gives null.
  static GxSequence* create(GxArray* actions);
  bool initWithTwoActions(GxFiniteTimeAction* one, GxFiniteTimeAction* two);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void update(float t) override;
  GxSequence* reverse() override;

 private:
  GxFiniteTimeAction* m_actions[2] = {nullptr, nullptr};
  float m_split = 0;
  int m_last = -1;  ///< the part that ran last: -1 none, 0 first, 1 second
};

/// Runs an action a number of times.
class GxRepeat : public GxActionInterval {
 public:
  GxRepeat() = default;
  ~GxRepeat() override;
  /// Performs the action `times` times, instant actions too. Null for a null action.
  static GxRepeat* create(GxFiniteTimeAction* action, unsigned int times);
  bool initWithAction(GxFiniteTimeAction* action, unsigned int times);

  GxFiniteTimeAction* getInnerAction() const { return m_innerAction; }
  void setInnerAction(GxFiniteTimeAction* action);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void update(float t) override;
  bool isDone() override;
  GxRepeat* reverse() override;

 private:
  unsigned int m_times = 0;
  unsigned int m_total = 0;
  float m_nextDt = 0;  ///< progress at which the current repetition ends
  bool m_actionInstant = false;
  GxFiniteTimeAction* m_innerAction = nullptr;
};

/// Runs an interval action again and again, carrying each run's overshoot into the next.
class GxRepeatForever : public GxActionInterval {
 public:
  GxRepeatForever() = default;
  ~GxRepeatForever() override;
  static GxRepeatForever* create(GxActionInterval* action);
  bool initWithAction(GxActionInterval* action);

  GxActionInterval* getInnerAction() const { return m_innerAction; }
  void setInnerAction(GxActionInterval* action);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void step(float dt) override;
  bool isDone() override { return false; }
  GxRepeatForever* reverse() override;

 private:
  GxActionInterval* m_innerAction = nullptr;
};

/// Two actions side by side; the shorter one is padded with a delay.
class GxSpawn : public GxActionInterval {
 public:
  GxSpawn() = default;
  ~GxSpawn() override;
  /// Null when either is null.
  static GxSpawn* createWithTwoActions(GxFiniteTimeAction* one, GxFiniteTimeAction* two);
  /// Null-terminated list, folded from the left as for sequences.
  static GxSpawn* create(GxFiniteTimeAction* action1, ...);
  static GxSpawn* create(GxArray* actions);
  bool initWithTwoActions(GxFiniteTimeAction* one, GxFiniteTimeAction* two);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void update(float t) override;
  GxSpawn* reverse() override;

 private:
  GxFiniteTimeAction* m_one = nullptr;
  GxFiniteTimeAction* m_two = nullptr;
};

/// Plays an interval action backwards.
class GxReverseTime : public GxActionInterval {
 public:
  GxReverseTime() = default;
  ~GxReverseTime() override;
  /// Null for a null action.
  static GxReverseTime* create(GxActionInterval* action);
  bool initWithAction(GxActionInterval* action);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void stop() override;
  void update(float t) override;
  /// A copy of the held action.
  GxActionInterval* reverse() override;

 private:
  GxActionInterval* m_other = nullptr;
};

/// Runs an action on a forced target instead of the node that runs it.
class GxTargetedAction : public GxActionInterval {
 public:
  GxTargetedAction() = default;
  ~GxTargetedAction() override;
  /// Retains both; the target may be null but must be set before the action starts. Null for a
  /// null action.
  static GxTargetedAction* create(GxNode* target, GxFiniteTimeAction* action);
  bool initWithTarget(GxNode* target, GxFiniteTimeAction* action);

  virtual GxNode* getForcedTarget() { return m_forcedTarget; }
  virtual void setForcedTarget(GxNode* target);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  /// Stops the held action only; the runner stays this action's target.
  void stop() override;
  void update(float t) override;

 private:
  GxNode* m_forcedTarget = nullptr;
  GxFiniteTimeAction* m_action = nullptr;
};

}  // namespace gx

#endif
