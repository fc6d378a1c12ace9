/*
 * Holds one global flag and combines it with the running scene to decide whether the pause overlay
 * may appear.
 */
#include "ui/PauseOverlaySwitch.h"

#include "GxDirector.h"
#include "scenes/PauseableScene.h"
#include "transitions/GxTransitionScene.h"

namespace vorrak {

namespace {
bool g_suppressed = false;
}  // namespace

void setPauseOverlaySuppressed(bool suppressed) { g_suppressed = suppressed; }

bool isPauseOverlaySuppressed() { return g_suppressed; }

bool canShowPauseOverlay() {
  if (g_suppressed) return false;
  gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
  // With no running scene both casts give null and the answer is true.
  if (dynamic_cast<gx::GxTransitionScene*>(running)) return false;
  if (auto* pauseable = dynamic_cast<PauseableScene*>(running)) return pauseable->isPauseAllowed();
  return true;
}

}  // namespace vorrak
