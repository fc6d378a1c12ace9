#ifndef VORRAK_CORE_VISUALCOMPONENT_H
#define VORRAK_CORE_VISUALCOMPONENT_H

#include "base/GxGeometry.h"
#include "core/Component.h"

namespace gx {
class GxNode;
}

namespace vorrak {

/// The component that shows a game object: the node it draws and the hit test of a tap.
class VisualComponent : public Component {
 public:
  virtual gx::GxNode* getNode() = 0;
  /// Whether `point`, in the coordinates of the node's parent, hits what it shows.
  virtual bool containsPoint(const gx::GxPoint& point) = 0;
};

}  // namespace vorrak

#endif
