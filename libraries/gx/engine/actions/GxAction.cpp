#include "actions/GxAction.h"

#include "base/GxLog.h"

namespace gx {

GxAction* GxAction::create() { return gxAutorelease(new GxAction()); }

GxObject* GxAction::copyWithZone(GxZone* zone) {
  // A subclass hands its own copy in the zone so the shared part is filled here.
  GxAction* copy = zone ? static_cast<GxAction*>(static_cast<GxObject*>(zone)) : new GxAction();
  copy->m_tag = m_tag;
  return copy;
}

void GxAction::update(float) { engineLog("[Action update]. override me"); }

bool GxAction::isDone() { return true; }

void GxAction::startWithTarget(GxNode* target) {
  m_originalTarget = target;
  m_target = target;
}

void GxAction::stop() { m_target = nullptr; }

void GxAction::step(float) { engineLog("[Action step]. override me"); }

}  // namespace gx
