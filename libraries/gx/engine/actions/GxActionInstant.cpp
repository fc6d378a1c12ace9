#include "actions/GxActionInstant.h"

#include "actions/GxActionInterval.h"

namespace gx {

GxObject* GxActionInstant::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxActionInstant>(zone);
  GxFiniteTimeAction::copyWithZone(static_cast<GxObject*>(copy));
  return copy;
}

void GxActionInstant::step(float) { update(1); }

GxFiniteTimeAction* GxActionInstant::reverse() {
  return gxAutorelease(static_cast<GxFiniteTimeAction*>(copy()));
}

}  // namespace gx
