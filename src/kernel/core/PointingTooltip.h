#ifndef VORRAK_CORE_POINTINGTOOLTIP_H
#define VORRAK_CORE_POINTINGTOOLTIP_H

#include "layers/GxLayer.h"

namespace vorrak {

/// A tooltip that points at a node (the HUD's TooltipNode), as the battle's objects hold the
/// tooltips shown for them.
class PointingTooltip : public gx::GxLayer {
 public:
  /// Not retained; null points at nothing.
  virtual void setTarget(gx::GxNode* target) = 0;
  virtual gx::GxNode* getTarget() const = 0;
};

}  // namespace vorrak

#endif
