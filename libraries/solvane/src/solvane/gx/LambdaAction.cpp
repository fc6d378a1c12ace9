/*
 * Wraps a plain function as an action, so that it can run as a step of a sequence. One class calls
 * it inside the start; the other clears a flag at the start and calls it on the first update.
 */
#include "solvane/gx/LambdaAction.h"

#include <utility>

namespace solvane {

LambdaAction* LambdaAction::create(std::function<void()> function) {
  auto* action = new LambdaAction();
  action->m_function = std::move(function);
  return gx::gxAutorelease(action);
}

void LambdaAction::startWithTarget(gx::GxNode* target) {
  GxActionInstant::startWithTarget(target);
  execute();
}

void LambdaAction::execute() {
  if (m_function) m_function();
}

LambdaDelayedAction* LambdaDelayedAction::create(std::function<void()> function) {
  auto* action = new LambdaDelayedAction();
  action->m_function = std::move(function);
  return gx::gxAutorelease(action);
}

void LambdaDelayedAction::startWithTarget(gx::GxNode* target) {
  GxActionInstant::startWithTarget(target);
  m_called = false;
}

void LambdaDelayedAction::update(float) {
  if (m_called) return;
  // Set before the call, so an update made from within the function does not call it again.
  m_called = true;
  execute();
}

void LambdaDelayedAction::execute() {
  if (m_function) m_function();
}

}  // namespace solvane
