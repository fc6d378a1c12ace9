/*
 * Keeps one process-wide Context, created on first use and retained here. A reset releases its
 * values and drops that reference, so the next getBlackboard creates a new one; don't hold the
 * pointer across a reset.
 */
#include "core/Blackboard.h"

namespace vorrak {

namespace {
Context* g_blackboard = nullptr;  // retained
}

Context* Utility::getBlackboard() {
  if (!g_blackboard) {
    g_blackboard = Context::create(nullptr);
    g_blackboard->retain();
  }
  return g_blackboard;
}

void Utility::resetBlackboard() {
  if (!g_blackboard) return;
  g_blackboard->releaseValues();
  GX_SAFE_RELEASE_NULL(g_blackboard);
}

}  // namespace vorrak
