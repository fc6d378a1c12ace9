#ifndef SOLVANE_GX_LAMBDAACTION_H
#define SOLVANE_GX_LAMBDAACTION_H

#include <functional>

#include "actions/GxActionInstant.h"

namespace solvane {

/// An instant action that calls a function when it is started on its target. Copies and
/// reverses are plain instant actions without the function.
class LambdaAction : public gx::GxActionInstant {
 public:
  /// Autoreleased; keeps a copy of the function.
  static LambdaAction* create(std::function<void()> function);

  void startWithTarget(gx::GxNode* target) override;
  /// Calls the function when one is set.
  virtual void execute();

 private:
  std::function<void()> m_function;
};

/// The same, but the function is called from the action's first step after its start: in a
/// sequence, when the sequence reaches and steps it; run alone, at the next action update.
class LambdaDelayedAction : public gx::GxActionInstant {
 public:
  static LambdaDelayedAction* create(std::function<void()> function);

  void startWithTarget(gx::GxNode* target) override;
  void update(float t) override;
  virtual void execute();

 private:
  std::function<void()> m_function;
  bool m_called = false;  ///< once per run, however often a sequence updates it
};

}  // namespace solvane

#endif
