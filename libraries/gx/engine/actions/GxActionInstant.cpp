/*
 * Actions that finish in one step: they show, hide, flip or move a node. step ignores the frame
 * time and calls update(1), where the subclass changes the target if there is one. Copying climbs
 * the class chain: the most derived class makes the object and passes it upward in place of the
 * zone, so each base class fills in the same object instead of making its own.
 */
#include "actions/GxActionInstant.h"

#include "actions/GxActionInterval.h"
#include "nodes/GxNode.h"

namespace gx {

GxObject* GxActionInstant::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxActionInstant>(zone);
  GxFiniteTimeAction::copyWithZone(static_cast<GxObject*>(copy));
  return copy;
}

void GxActionInstant::step(float) { update(1); }

// The copy is autoreleased, so the caller must retain it to keep it. For a toggle this is a true
// inverse, since flipping twice restores the node; a GxPlace copy sets the same position again.
GxFiniteTimeAction* GxActionInstant::reverse() { return gxAutorelease(static_cast<GxFiniteTimeAction*>(copy())); }

GxShow* GxShow::create() { return gxAutorelease(new GxShow()); }

GxObject* GxShow::copyWithZone(GxZone* zone) {
  return GxActionInstant::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxShow>(zone)));
}

void GxShow::update(float) {
  if (m_target) m_target->setVisible(true);
}

GxFiniteTimeAction* GxShow::reverse() { return GxHide::create(); }

GxHide* GxHide::create() { return gxAutorelease(new GxHide()); }

GxObject* GxHide::copyWithZone(GxZone* zone) {
  return GxActionInstant::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxHide>(zone)));
}

void GxHide::update(float) {
  if (m_target) m_target->setVisible(false);
}

GxFiniteTimeAction* GxHide::reverse() { return GxShow::create(); }

GxToggleVisibility* GxToggleVisibility::create() { return gxAutorelease(new GxToggleVisibility()); }

GxObject* GxToggleVisibility::copyWithZone(GxZone* zone) {
  return GxActionInstant::copyWithZone(static_cast<GxObject*>(gxZoneCopy<GxToggleVisibility>(zone)));
}

void GxToggleVisibility::update(float) {
  if (m_target) m_target->setVisible(!m_target->isVisible());
}

GxPlace* GxPlace::create(const GxPoint& position) {
  auto* action = new GxPlace();
  action->initWithPosition(position);
  return gxAutorelease(action);
}

bool GxPlace::initWithPosition(const GxPoint& position) {
  m_position = position;
  return true;
}

GxObject* GxPlace::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxPlace>(zone);
  // With the new object passed as the zone, the base chain fills it in; the position is this
  // class's own field and is set afterwards.
  GxActionInstant::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithPosition(m_position);
  return copy;
}

void GxPlace::update(float) {
  if (m_target) m_target->setPosition(m_position);
}

}  // namespace gx
