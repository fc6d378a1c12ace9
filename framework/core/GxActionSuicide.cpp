#include "framework/core/GxActionSuicide.h"

#include "nodes/GxNode.h"

namespace zqutil {

GxActionSuicide* GxActionSuicide::create() { return create(nullptr); }

GxActionSuicide* GxActionSuicide::create(gx::GxNode** clearedPointer) {
  auto* action = new GxActionSuicide();
  action->m_clearedPointer = clearedPointer;
  return gx::gxAutorelease(action);
}

void GxActionSuicide::startWithTarget(gx::GxNode* target) {
  GxActionInstant::startWithTarget(target);
  // The action manager keeps the target alive until this step is over, even when the parent
  // held its last reference.
  if (target) target->removeFromParentAndCleanup(true);
  if (m_clearedPointer) *m_clearedPointer = nullptr;
}

}  // namespace zqutil
